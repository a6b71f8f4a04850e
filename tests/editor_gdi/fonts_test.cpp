/*
 * Checks the fonts the editor builds for a size and DPI, their release, and the text widths
 * measured with them. Widths are compared with what GDI itself reports on the machine, so no pixel
 * widths are written down here. A FontSet owns its handles in `fonts`; the body, small and heading
 * groups refer to them and may share them. A TextMeasurer remembers widths and must be emptied
 * when the set is replaced, which replace_font_set does. Tests that need handles after a release
 * copy the raw values first.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "editor/fonts/font_measure.h"
#include "editor/fonts/font_set.h"
#include "editor/fonts/text_measurer.h"

namespace {

// GetObjectW returns the number of bytes it stored, so a dead handle shows up as a failed
// expectation and a zeroed result.
LOGFONTW logfont(HFONT font) {
    LOGFONTW lf{};
    EXPECT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

std::int32_t gdi_width(HFONT font, const std::wstring& units) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, units.c_str(), static_cast<int>(units.size()), &size);
    // The font has to be out of the DC before its owner deletes it, so the DC's first object goes
    // back in.
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

// Heights are negative because LOGFONT then takes them as character height without internal
// leading. At 96 DPI, 12 pt is 12 × 96 / 72 = 16 pixels, and the first heading is 12 × 16 / 11 =
// 17.45 pt, or 23 pixels. The counts are four body styles, two small fonts and four styles for
// each heading level with fonts of its own. At 2 pt the body stops at 8 pixels but the headings at
// 8 pt, or 11 pixels, so no level can share the body's fonts.
TEST(FontSet, HeightsOfBodySmallAndHeadingGroups) {
    struct Case {
        float size_pt;
        std::uint32_t dpi;
        LONG body, small_height;
        std::array<LONG, 5> headings;
        std::size_t font_count;
        bool body_shared;  // levels 4 and 5 keep the body's size and handles
    } cases[] = {
        {12.0f, 96, -16, -13, {-23, -19, -17, -16, -16}, 4 + 2 + 3 * 4, true},
        {10.0f, 96, -13, -11, {-19, -16, -15, -13, -13}, 4 + 2 + 3 * 4, true},
        {12.0f, 144, -24, -20, {-35, -28, -26, -24, -24}, 4 + 2 + 3 * 4, true},
        // The 8 pixel floor for the body, the 8 point floor for the others.
        {2.0f, 96, -8, -11, {-11, -11, -11, -11, -11}, 4 + 2 + 5 * 4, false},
    };
    for (const auto& c : cases) {
        editor::FontSet set = editor::build_font_set(c.dpi, c.size_pt, "");
        EXPECT_EQ(set.face, "Microsoft YaHei UI");
        EXPECT_EQ(set.dpi, c.dpi);
        EXPECT_EQ(set.fonts.size(), c.font_count);
        EXPECT_EQ(logfont(set.body_normal).lfHeight, c.body) << c.size_pt;
        EXPECT_EQ(logfont(set.body_bold).lfWeight, FW_BOLD);
        EXPECT_EQ(logfont(set.groups[0].italic).lfItalic, 1);
        EXPECT_EQ(logfont(set.groups[0].bold_italic).lfWeight, FW_BOLD);
        EXPECT_EQ(logfont(set.small_normal).lfHeight, c.small_height) << c.size_pt;
        EXPECT_EQ(logfont(set.small_bold).lfWeight, FW_BOLD);
        for (std::size_t level = 1; level <= 5; ++level)
            EXPECT_EQ(logfont(set.groups[level].normal).lfHeight, c.headings[level - 1]) << level;
        // Sharing is tested by comparing handles, since equal heights alone could come from
        // duplicate fonts.
        EXPECT_EQ(set.groups[4].normal == set.body_normal, c.body_shared);
        EXPECT_EQ(set.groups[5].bold_italic == set.groups[0].bold_italic, c.body_shared);
        EXPECT_NE(set.groups[1].normal, set.body_normal);
        EXPECT_NEAR(set.groups[1].size_pt, std::max(c.size_pt * 16.0f / 11.0f, 8.0f), 0.001f);
        EXPECT_EQ(set.groups[0].line_height, set.line_height);
        // A handle listed twice in `fonts` would be deleted twice, so the distinct handles must
        // match the list in number.
        std::set<HFONT> distinct;
        for (const auto& f : set.fonts) distinct.insert(f.get());
        EXPECT_EQ(distinct.size(), set.fonts.size());
        editor::release_font_set(std::move(set));
    }
}

TEST(FontSet, FaceNamesAndLineHeights) {
    EXPECT_EQ(editor::build_font_set(96, 12.0f, " \t ").face, "Microsoft YaHei UI");
    // A name that is only white space falls back to the default, but any other name is used as
    // given, with its trailing space.
    editor::FontSet spaced = editor::build_font_set(96, 12.0f, "Tahoma ");
    EXPECT_EQ(spaced.face, "Tahoma ");
    EXPECT_EQ(std::wstring(logfont(spaced.body_normal).lfFaceName), L"Tahoma ");

    editor::FontSet set = editor::build_font_set(96, 12.0f, "");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, set.body_normal);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    SelectObject(dc, old);
    DeleteDC(dc);
    // A negative external leading counts as 0, and a line is at least 10 pixels high.
    EXPECT_EQ(set.line_height, std::max<LONG>(10, tm.tmHeight + std::max<LONG>(0, tm.tmExternalLeading)));
    EXPECT_GT(set.groups[1].line_height, set.line_height);
    EXPECT_LT(set.small_line_height, set.line_height);
}

// GetObjectType returns 0 for a handle that no longer names an object. The set must also be left
// empty, so that its destructor has nothing to delete again.
TEST(FontSet, ReleaseDeletesEveryHandleOnce) {
    editor::FontSet set = editor::build_font_set(96, 12.0f, "");
    std::vector<HFONT> handles;
    for (const auto& f : set.fonts) handles.push_back(f.get());
    editor::release_font_set(std::move(set));
    for (HFONT h : handles) EXPECT_EQ(GetObjectType(h), 0u) << "a font handle outlived its set";
    EXPECT_TRUE(set.fonts.empty());
}

TEST(FontSet, ASetLeftWithoutReleaseStillFreesItsFonts) {
    std::vector<HFONT> handles;
    {
        editor::FontSet set = editor::build_font_set(96, 12.0f, "");
        // After the move only `moved` may delete the fonts; both sets go out of scope at the
        // closing brace.
        editor::FontSet moved = std::move(set);  // the new owner frees them, once
        for (const auto& f : moved.fonts) handles.push_back(f.get());
        ASSERT_FALSE(handles.empty());
        for (HFONT h : handles) ASSERT_EQ(GetObjectType(h), static_cast<DWORD>(OBJ_FONT));
    }
    for (HFONT h : handles) EXPECT_EQ(GetObjectType(h), 0u) << "a font handle outlived its set";
}

// 0.375 pt at 96 DPI is exactly half a pixel and rounds up to 1. A size too large for 32 bits
// gives the largest value instead of an undefined conversion.
TEST(FontSet, PixelHeightRoundsHalfAwayFromZeroAndSaturates) {
    struct Case {
        float pt;
        std::uint32_t dpi;
        std::int32_t px;
    } cases[] = {{12.0f, 96, 16}, {9.84f, 96, 13}, {1.5f, 96, 2}, {0.375f, 96, 1}, {1e30f, 96, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(editor::font_pixel_height(c.pt, c.dpi), c.px) << c.pt;
}

TEST(TextMeasurer, MeasuresCharactersOnceAndAddsThemUp) {
    editor::FontSet set = editor::build_font_set(96, 12.0f, "");
    editor::TextMeasurer measurer;
    HFONT f = set.body_normal;
    EXPECT_EQ(measurer.char_width(f, U'a'), gdi_width(f, L"a"));
    EXPECT_EQ(measurer.char_width(f, U'中'), gdi_width(f, L"中"));
    // Outside the basic plane a character is two UTF-16 units, which must be measured together as
    // one glyph.
    EXPECT_EQ(measurer.char_width(f, U'😀'), gdi_width(f, L"\xD83D\xDE00"));
    EXPECT_GT(measurer.char_width(f, U'中'), 0);
    EXPECT_EQ(measurer.space_width(f), gdi_width(f, L" "));

    const std::int32_t a = measurer.char_width(f, U'a');
    const std::int32_t zh = measurer.char_width(f, U'中');
    const std::int32_t space = measurer.space_width(f);
    // A tab counts as four spaces wherever it stands, and line ends have no width. The rest is a
    // plain sum of character widths.
    struct Case {
        std::string text;
        std::int32_t width;
    } cases[] = {
        {"", 0},
        {"a中", a + zh},
        {"a\t", a + 4 * space},
        {"aa\r\n", 2 * a},
        {"😀😀", 2 * measurer.char_width(f, U'😀')},
    };
    for (const auto& c : cases) EXPECT_EQ(measurer.text_width(f, c.text), c.width) << c.text;
    // A bold font is measured in its own right.
    EXPECT_EQ(measurer.char_width(set.body_bold, U'W'), gdi_width(set.body_bold, L"W"));
    editor::release_font_set(std::move(set));
}

TEST(TextMeasurer, ReplacingTheFontSetForgetsTheOldWidths) {
    editor::FontSet set = editor::build_font_set(96, 12.0f, "");
    editor::TextMeasurer measurer;
    (void)measurer.char_width(set.body_normal, U'a');
    (void)measurer.char_width(set.body_normal, U'中');
    (void)measurer.space_width(set.body_normal);
    // The space is remembered in the same store as the two characters.
    EXPECT_EQ(measurer.cached_widths(), 3u);
    const std::uint64_t epoch = measurer.epoch();

    // Widths are asked for by font handle, and Windows can give the value of a deleted handle to a
    // new font. Widths kept across the change could then be taken for those of the new font. The
    // changed epoch lets holders of older results notice.
    editor::replace_font_set(set, editor::build_font_set(96, 24.0f, ""), measurer);
    EXPECT_EQ(measurer.cached_widths(), 0u);
    EXPECT_NE(measurer.epoch(), epoch);
    // 24 pt at 96 DPI is 24 × 96 / 72 = 32 pixels.
    EXPECT_EQ(logfont(set.body_normal).lfHeight, -32);
    EXPECT_EQ(measurer.char_width(set.body_normal, U'a'), gdi_width(set.body_normal, L"a"));
    editor::release_font_set(std::move(set));
}

TEST(FontLayoutMeasure, PicksTheGroupAndStyleFont) {
    editor::FontSet set = editor::build_font_set(96, 12.0f, "");
    editor::TextMeasurer measurer;
    editor::FontLayoutMeasure measure(set, measurer, nullptr, 0);
    // Group 0 is the body, and groups 1 to 5 are the heading levels.
    EXPECT_EQ(measure.font(0, editor::CharStyle::Normal), set.body_normal);
    EXPECT_EQ(measure.font(0, editor::CharStyle::Bold), set.body_bold);
    EXPECT_EQ(measure.font(2, editor::CharStyle::Italic), set.groups[2].italic);
    EXPECT_EQ(measure.font(5, editor::CharStyle::BoldItalic), set.groups[5].bold_italic);
    EXPECT_EQ(measure.line_height(1), set.groups[1].line_height);
    EXPECT_EQ(measure.char_width(1, editor::CharStyle::Bold, U'x'), gdi_width(set.groups[1].bold, L"x"));
    // This measure was given a null third argument, and no size can be had for an image.
    EXPECT_FALSE(measure.image_natural_size("a.png").has_value());
    editor::release_font_set(std::move(set));
}

}  // namespace
