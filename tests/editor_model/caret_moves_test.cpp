/*
 * Checks how the caret moves through a text by character, word, visual line and page, and to the
 * edges. A case builds a laid-out state from a text and a caret position, runs moves on it, then
 * compares the position or the text with "|" at the caret and "^" at the anchor. Positions count
 * characters, not bytes. The first flag means right or end for the horizontal moves but up for
 * move_vertical and page_move; the last flag keeps the anchor. CR LF pairs, image lines and hidden
 * markers recur because a plain step of one would land inside them.
 */
#include <gtest/gtest.h>

#include "editor/line_ops.h"
#include "editor/undo.h"
#include "model_fixture.h"

namespace {

using editor::CharStyle;
using model_test::make_state;
using model_test::marked;
using model_test::run_caret_cases;

// Forward, a word and the spaces after it are one step: "foo  bar" goes from 0 to 5, past both
// spaces. Backward, the spaces come first and then the word, so 5 goes to 0. CR and LF count as
// spaces here, which takes "x\r\ny" from 1 to 3.
TEST(WordBoundaries, StopAfterWordsAndSpacesButNotAtPunctuation) {
    struct Case {
        std::string text;
        std::uint64_t p;
        std::uint64_t next;
        std::uint64_t prev;
    } cases[] = {
        {"foo  bar", 0, 5, 0},  {"foo  bar", 4, 5, 0},
        {"foo  bar", 5, 8, 0},  {"foo  bar", 8, 8, 5},
        {"a, b", 1, 1, 0},      {"a, b", 3, 4, 2},  // back over the space, then a comma: stop there
        {"", 0, 0, 0},          {"   ", 3, 3, 0},
        {"中文 字_9", 0, 3, 0}, {"中文 字_9", 6, 6, 3},
        {"😀 a", 0, 0, 0},  // an emoji is neither word nor space
        {"x\r\ny", 1, 3, 0},    {"x\r\ny", 3, 4, 0},
        {"Ünïcödé ß", 9, 9, 8}, {"x", 7, 1, 0},  // beyond the end counts as the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editor::next_word_boundary(c.text, c.p), c.next) << c.text << " @" << c.p;
        EXPECT_EQ(editor::prev_word_boundary(c.text, c.p), c.prev) << c.text << " @" << c.p;
    }
}

// In "x\n![](a.png)\ny" the image line covers 2 to 12. A step right from 1 would land on 2, so it
// goes on to 13, the start of the next line. With no next line the caret ends up behind the image,
// at the end of the text.
TEST(MoveHorizontal, RightStepsOverCrLfPairsAndImageLines) {
    run_caret_cases(
        {
            {"", 0, "|"},
            {"a中", 2, "a中|"},
            {"a中", 0, "a|中"},
            {"ab\r\ncd", 2, "ab\r\n|cd"},
            {"x\n![](a.png)\ny", 1, "x\n![](a.png)\n|y"},
            {"x\n![](a.png)\ny", 2, "x\n![](a.png)\n|y"},  // from the image line itself
            {"x\r\n![](a.png)\r\ny", 1, "x\r\n![](a.png)\r\n|y"},
            {"x\n![](a.png)", 1, "x\n![](a.png)|"},  // the image line is the last
        },
        [](editor::EditorState& s) { editor::move_horizontal(s, true, false); });
}

// Going left over an image line ends at the end of the line before it, and before its CR if it has
// one: 15 goes to 1 in the CR LF case. An image line at the top has no line before it, so the
// caret stops at 0.
TEST(MoveHorizontal, LeftStepsOverCrLfPairsAndImageLines) {
    run_caret_cases(
        {
            {"", 0, "|"},
            {"a😀", 2, "a|😀"},
            {"ab\r\ncd", 4, "ab|\r\ncd"},
            {"x\n![](a.png)\ny", 13, "x|\n![](a.png)\ny"},
            {"x\r\n![](a.png)\r\ny", 15, "x|\r\n![](a.png)\r\ny"},
            {"![](a.png)\ny", 11, "|![](a.png)\ny"},
        },
        [](editor::EditorState& s) { editor::move_horizontal(s, false, false); });
}

TEST(MoveHorizontal, ExtendKeepsTheAnchorAndEveryMoveForgetsTheColumn) {
    auto state = make_state("abc", 1);
    // Both values are set by hand so that the test can see the moves drop them. A stale column
    // would pull the next vertical move to the wrong place.
    state.sticky_x = 30;
    state.search.hit_highlight = editor::CharRange{0, 1};
    editor::move_horizontal(state, true, true);
    editor::move_horizontal(state, true, true);
    EXPECT_EQ(marked(state), "a^bc|");
    EXPECT_FALSE(state.sticky_x);
    EXPECT_FALSE(state.search.hit_highlight);
    // Without extending, the caret steps from its own place, 3 to 2, and the anchor follows. It
    // does not jump to the selection's start at 1.
    editor::move_horizontal(state, false, false);
    EXPECT_EQ(marked(state), "ab|c");
}

// "a**b**c" laid out with its markers hidden.
editor::EditorState bold_state(std::uint64_t cursor) {
    auto state = make_state("a**b**c\n**d**", cursor);
    // Runs are half-open and count from the start of their own line. They replace the ones from
    // make_state, so the markers are hidden whatever the layout made of them.
    state.lines[0].runs = {{0, 1, CharStyle::Normal},
                           {1, 3, CharStyle::Hidden},
                           {3, 4, CharStyle::Bold},
                           {4, 6, CharStyle::Hidden},
                           {6, 7, CharStyle::Normal}};
    // This line starts at 8, so {2, 3} is the "d" at position 10.
    state.lines[1].runs = {{0, 2, CharStyle::Hidden}, {2, 3, CharStyle::Bold}, {3, 5, CharStyle::Hidden}};
    return state;
}

// Only a position strictly inside a hidden run moves, and it moves to the run's end: 2 lies in 1
// to 3 and becomes 3, while 1 stays. A position beyond the text comes back unchanged.
TEST(HiddenMarkers, TheCaretNeverRestsBetweenTwoMarkers) {
    auto state = bold_state(0);
    struct Case {
        std::uint64_t in;
        std::uint64_t out;
    } cases[] = {
        {0, 0},  {1, 1},   {2, 3},   {3, 3},   {4, 4},
        {5, 6},  {7, 7},   {8, 8},  // the start of a line that opens with markers: nothing before it counts
        {9, 10}, {12, 13}, {13, 13}, {99, 99},
    };
    for (const auto& c : cases) EXPECT_EQ(editor::skip_hidden_markers(state, c.in), c.out) << c.in;
}

// Direction matters here. A step left from 6 reaches 5, which skip_hidden_markers would send back
// to 6, so the caret would be stuck; it has to go to the run's start at 4 instead.
TEST(HiddenMarkers, LeftAndRightCrossAMarkerRun) {
    struct Case {
        std::uint64_t from;
        bool right;
        std::uint64_t to;
    } cases[] = {
        {1, true, 3}, {4, true, 6}, {6, false, 4}, {3, false, 1}, {10, false, 8}, {8, true, 10},
    };
    for (const auto& c : cases) {
        auto state = bold_state(c.from);
        editor::move_horizontal(state, c.right, false);
        EXPECT_EQ(state.cursor, c.to) << c.from << (c.right ? " right" : " left");
    }
}

TEST(MoveVertical, KeepsThePreferredColumnAcrossShortLines) {
    auto state = make_state("0123456789ABCDEF\nabc\n0123456789ABCDEF", 31);  // column 10 of line 3
    editor::move_vertical(state, true, false);
    EXPECT_EQ(marked(state), "0123456789ABCDEF\nabc|\n0123456789ABCDEF");
    // The test layout is 10 px per character, so column 10 is x = 100. The value is that of the
    // first move's start and not of the short line, where the caret sits at x = 30; that is how
    // the next move finds column 10 again.
    EXPECT_EQ(state.sticky_x, 100);
    editor::move_vertical(state, true, false);
    EXPECT_EQ(state.cursor, 10u);
    editor::move_vertical(state, true, false);  // the first line: stays at the column
    EXPECT_EQ(state.cursor, 10u);
    editor::move_vertical(state, false, true);
    EXPECT_EQ(marked(state), "0123456789^ABCDEF\nabc|\n0123456789ABCDEF");
    editor::move_horizontal(state, false, false);
    EXPECT_FALSE(state.sticky_x);
}

// Column 5 lies past the end of both upper lines, so the caret stops at their last character, at 6
// and then at 3. Counting the CR as a column would put it between CR and LF.
TEST(MoveVertical, LandsBeforeTheCrOfACrLfLine) {
    auto state = make_state("abc\r\nx\r\nabcdef", 13);  // column 5 of the last line
    editor::move_vertical(state, true, false);
    EXPECT_EQ(marked(state), "abc\r\nx|\r\nabcdef");
    editor::move_vertical(state, true, false);
    EXPECT_EQ(marked(state), "abc|\r\nx\r\nabcdef");
}

// The column survives the jump over an image line: from 1 in "ab" the caret lands on 15, column 1
// of "cd". Where only image lines are left in that direction, it goes to the start or the end of
// the text.
TEST(MoveVertical, StepsOverImageLinesAndStopsAtTheEnds) {
    struct Case {
        std::string text;
        std::uint64_t cursor;
        bool up;
        std::string want;
    } cases[] = {
        {"abc\n![](a.png)", 1, false, "abc\n![](a.png)|"},
        {"![](a.png)\n![](b.png)\nabc", 23, true, "|![](a.png)\n![](b.png)\nabc"},
        {"ab\n![](a.png)\ncd", 1, false, "ab\n![](a.png)\nc|d"},
        {"ab\n![](a.png)\ncd", 15, true, "a|b\n![](a.png)\ncd"},
        {"ab\n![](a.png)\ncd", 5, false, "ab\n![](a.png)\n|cd"},  // from inside the image line
        {"abcdef", 3, false, "abc|def"},
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor);
        editor::move_vertical(state, c.up, false);
        EXPECT_EQ(marked(state), c.want) << c.text << " @" << c.cursor;
    }
}

TEST(MoveVertical, WalksTheVisualSegmentsOfAWrappedLine) {
    auto state = make_state("0123456789\nab", 1, 4);  // segments 0-3, 4-7, 8-9
    editor::move_vertical(state, false, false);
    EXPECT_EQ(state.cursor, 5u);
    // Column 1 is kept within the segments, giving 1, 5 and 9. The next step enters the second
    // line, which starts at 11, so column 1 there is 12.
    editor::move_vertical(state, false, false);
    EXPECT_EQ(state.cursor, 9u);
    editor::move_vertical(state, false, false);
    EXPECT_EQ(state.cursor, 12u);
}

TEST(MoveHomeEnd, StaysWithinTheVisualLine) {
    struct Case {
        std::string text;
        std::uint64_t cursor;
        bool end;
        std::string want;
    } cases[] = {
        {"ab\ncd", 4, false, "ab\n|cd"},        {"ab\ncd", 0, true, "ab|\ncd"},
        {"ab\r\ncd", 0, true, "ab|\r\ncd"},  // before the CR
        {"中文\r\n", 0, true, "中文|\r\n"},     {"![](a.png)\nx", 3, true, "![](a.png)\n|x"},
        {"![](a.png)", 3, true, "![](a.png)|"}, {"", 0, true, "|"},
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor);
        editor::move_home_end(state, c.end, false);
        EXPECT_EQ(marked(state), c.want) << c.text;
    }
    // Position 5 lies in the segment from 4 to 7, so Home stops at 4 and not at the start of the
    // whole line.
    auto wrapped = make_state("0123456789", 5, 4);
    editor::move_home_end(wrapped, false, true);
    EXPECT_EQ(marked(wrapped), "0123|4^56789");
    editor::move_home_end(wrapped, true, false);
    EXPECT_EQ(wrapped.cursor, 8u);  // the segment's end, the next segment's start
}

TEST(MoveWordAndEdges, MoveAndExtend) {
    auto state = make_state("foo  bar 中文", 0);
    editor::move_word(state, true, false);
    EXPECT_EQ(state.cursor, 5u);
    // The spaces after a word belong to the step, so this stops at 9, right before the Chinese
    // word.
    editor::move_word(state, true, true);
    EXPECT_EQ(marked(state), "foo  ^bar |中文");
    editor::move_to_text_edge(state, true, true);
    EXPECT_EQ(marked(state), "foo  ^bar 中文|");
    editor::move_to_text_edge(state, false, false);
    EXPECT_EQ(marked(state), "|foo  bar 中文");
    editor::move_word(state, false, false);
    EXPECT_EQ(state.cursor, 0u);
}

TEST(PageMove, MovesOneViewOfLinesAndAtLeastOne) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line\n";
    auto state = make_state(text, 2);
    state.view_height = 200;  // ten lines of 20 px
    editor::page_move(state, false, false);
    // Ten lines of five characters further down, still in column 2.
    EXPECT_EQ(state.cursor, 10u * 5 + 2);
    EXPECT_EQ(state.anchor, state.cursor);
    editor::page_move(state, true, true);
    EXPECT_EQ(state.cursor, 2u);
    EXPECT_EQ(state.anchor, 52u);
    // Less than one line high: the page would be zero lines, so the move falls back to one, from 2
    // to 7.
    state.view_height = 5;
    editor::page_move(state, false, false);
    EXPECT_EQ(state.cursor, 7u);
}

// Several image lines in a row are left in one go, since stopping after the first would put the
// caret on the second. A caret outside an image line stays where it is.
TEST(LeaveImageLine, PutsTheCaretAfterIt) {
    run_caret_cases(
        {
            {"![](a.png)\nx", 4, "![](a.png)\n|x"},
            {"x\n![](a.png)", 5, "x\n![](a.png)|"},
            {"x\ny", 1, "x|\ny"},
            {"![](a.png)\n![](b.png)\nx", 2, "![](a.png)\n![](b.png)\n|x"},
            {"x\n![](a.png)\n![](b.png)", 3, "x\n![](a.png)\n![](b.png)|"},
        },
        [](editor::EditorState& s) { editor::leave_image_line(s); });
}

}  // namespace
