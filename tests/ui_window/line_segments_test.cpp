/*
 * Checks how one visual line is cut into pieces for painting: coloured background stretches in
 * pixels, and runs of text with one style. The lines are built by hand, so no window, font or
 * layout pass is needed. Backgrounds come from document positions looked up in the line's table of
 * x positions, text runs from the style runs and the segment's offset in its line. Whole result
 * lists are compared, so the order of the pieces, the gaps between them and the joining of
 * neighbours all count.
 */
#include "editor/paint/line_segments.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using editor::BackgroundInputs;
using editor::CharStyle;
using editor::Stretch;
using editor::TextRun;
using editor::VisualLine;

constexpr std::uint32_t kHighlight = 0x80E8FF;
// In COLORREF byte order this is RGB(0xCC, 0xE8, 0xFF), a light blue.
constexpr std::uint32_t kSelected = 0xFFE8CC;
constexpr std::uint32_t kSelectedUnfocused = 0xE4E4E4;

// Characters at 10 pixels each, the segment starting at document position 100.
VisualLine line_of(std::size_t chars) {
    VisualLine v;
    // Starting at 100 keeps document positions apart from indices within the segment: code that
    // mixed them up would miss the table.
    v.start_char = 100;
    v.end_char = 100 + chars;
    // One entry more than there are characters, because the last one is the right edge of the last
    // character: 6 characters give 0, 10 and so on up to 60.
    for (std::size_t k = 0; k <= chars; ++k) v.x.push_back(static_cast<std::int32_t>(10 * k));
    return v;
}

TEST(LineBackgrounds, SelectionAndHighlightStretches) {
    struct Case {
        const char* name;
        // In order: the highlight range, the two ends of the selection, which may come either way
        // round, and whether the editor has the focus.
        BackgroundInputs in;
        std::vector<Stretch> expected;
    };
    // Ends are exclusive. Positions 101 to 104 become indices 1 to 4 and so pixels 10 to 40, and
    // 90 to 200 is cut to the segment, 0 to 60. A highlight wins over the selection and splits it
    // in three. A selection ending at 100 stops right before the segment and colours nothing.
    const std::vector<Case> cases = {
        {"no selection", {std::nullopt, 103, 103, true}, {}},
        {"selection joined", {std::nullopt, 101, 104, true}, {{10, 40, kSelected}}},
        {"selection backwards", {std::nullopt, 104, 101, false}, {{10, 40, kSelectedUnfocused}}},
        {"selection past the segment", {std::nullopt, 90, 200, true}, {{0, 60, kSelected}}},
        {"highlight over selection",
         {editor::CharRange{102, 104}, 100, 106, true},
         {{0, 20, kSelected}, {20, 40, kHighlight}, {40, 60, kSelected}}},
        {"empty highlight", {editor::CharRange{102, 102}, 0, 0, true}, {}},
        {"selection outside", {std::nullopt, 0, 100, true}, {}},
    };
    const VisualLine line = line_of(6);
    for (const Case& c : cases) {
        EXPECT_EQ(editor::background_stretches(line, 6, c.in), c.expected) << c.name;
    }
    // An empty line gets no background even when selected.
    EXPECT_TRUE(editor::background_stretches(line_of(0), 0, {std::nullopt, 0, 500, true}).empty());
}

TEST(LineBackgrounds, TheCrOfALineEndGetsNoCell) {
    // "ab\r\n" laid out: the segment's x table counts the CR, the painter does not.
    VisualLine line = line_of(3);
    // Bytes 0 to 3 cover a, b and the CR. The table has four entries up to 30, but with two
    // drawable characters the stretch ends at 20.
    line.start_byte = 0;
    line.end_byte = 3;
    const std::u32string chars = editor::segment_chars("ab\r\ncd", line);
    EXPECT_EQ(chars, U"ab");
    EXPECT_EQ(editor::background_stretches(line, chars.size(), {std::nullopt, 100, 110, true}),
              (std::vector<Stretch>{{0, 20, kSelected}}));
}

TEST(TextRuns, StylesSplitRunsAndMarkersTabsAreNotDrawn) {
    // "a**中b**\tc*d*" with its markers hidden.
    VisualLine line;
    line.offset_in_line = 0;
    // Each entry covers characters from its first number up to, not including, its second. The run
    // from 7 to 9 holds the tab and the c, and the tab is skipped, so the drawn run starts at 8.
    line.runs = {
        {0, 1, CharStyle::Normal},   {1, 3, CharStyle::Hidden},   {3, 5, CharStyle::Bold},
        {5, 7, CharStyle::Hidden},   {7, 9, CharStyle::Normal},   {9, 10, CharStyle::Hidden},
        {10, 11, CharStyle::Italic}, {11, 12, CharStyle::Hidden},
    };
    const std::u32string chars = U"a**中b**\tc*d*";
    const std::vector<TextRun> expected = {
        {0, U"a", false, false},
        {3, U"中b", true, false},
        {8, U"c", false, false},
        {10, U"d", false, true},
    };
    EXPECT_EQ(editor::text_runs(line, chars), expected);
}

TEST(TextRuns, LaterSegmentsLookUpStylesFromTheirOffset) {
    // The second segment of a wrapped line starting at character 4 of "abc **de**".
    VisualLine line;
    // Index 2 of the segment is character 6 of the line, where the bold italic run starts. The
    // result keeps the index within the segment, 2.
    line.offset_in_line = 4;
    line.runs = {{0, 4, CharStyle::Normal},
                 {4, 6, CharStyle::Hidden},
                 {6, 8, CharStyle::BoldItalic},
                 {8, 10, CharStyle::Hidden}};
    EXPECT_EQ(editor::text_runs(line, U"**de**"), (std::vector<TextRun>{{2, U"de", true, true}}));
    // Characters outside every run are plain; a CR is never drawn.
    VisualLine plain;
    EXPECT_EQ(editor::text_runs(plain, U"x y\r"), (std::vector<TextRun>{{0, U"x y", false, false}}));
}

}  // namespace
