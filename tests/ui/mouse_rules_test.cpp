/*
 * Checks the arithmetic behind mouse input, from scrollbar thumbs, the splitter, drag thresholds
 * and the wheel to image resizing and double clicks. The rules are plain functions from numbers or
 * text to a result, so no window is needed. The image rules return an edit, which apply_edit then
 * turns into the new text. Text positions count characters, not bytes, and extreme integers and
 * NaN are fed in to pin clamping.
 */
#include "ui/input/mouse/mouse_rules.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace mouse = ui::input::mouse;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The scroll is (pointer − grab − track start) × (content − track length) / (track length −
// thumb), then clamped. Most rows have track and view of equal length; the one with track 1000 and
// view 100 shows which counts: 500 × (kMax − 1000) / 990 = 1084587195, truncated.
TEST(ThumbDrag, MapsThePointerAlongTheTrackOntoTheContent) {
    struct Case {
        mouse::ThumbDrag d;
        std::int32_t expected;
    } cases[] = {
        // track 100 from y 50, thumb 20, content 1000 in a view of 100
        {{50, 0, 50, 100, 20, 1000, 100}, 0},
        {{90, 0, 50, 100, 20, 1000, 100}, 40 * 900 / 80},
        {{130, 0, 50, 100, 20, 1000, 100}, 900},
        {{400, 0, 50, 100, 20, 1000, 100}, 900},  // past the end: the last page
        {{10, 0, 50, 100, 20, 1000, 100}, 0},     // before the start
        {{100, 10, 50, 100, 20, 1000, 100}, 40 * 900 / 80},
        // A thumb as long as the track: the range is 1, the view stays within the content.
        {{51, 0, 50, 100, 100, 150, 100}, 50},
        {{50, 0, 50, 100, 0, 1000, 100}, 0},  // no thumb painted
        // Content shorter than the view never scrolls.
        {{200, 0, 50, 100, 20, 80, 100}, 0},
        // Extreme sizes: the product would overflow 32 bits.
        {{500, 0, 0, 1000, 10, kMax, 100}, 1084587195},
        {{990, 0, 0, 1000, 10, kMax, 100}, kMax - 1000},
        {{kMax, 0, 0, kMax, 1, kMax, 0}, 1},
        {{kMin, kMax, kMax, 10, 1, 1000, 10}, 0},
        {{kMax, kMin, kMin, 10, 1, 1000, 10}, 990},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mouse::thumb_drag_scroll(c.d), c.expected)
            << c.d.pointer << " grab " << c.d.grab << " track " << c.d.track_start << "+" << c.d.track_length;
    }
}

// The upper bound is content less view, or 0 when the content is shorter. In the last check that
// difference itself exceeds 32 bits, so it needs wider arithmetic before the result is capped at
// kMax.
TEST(ThumbDrag, ScrollIsClampedToTheContent) {
    EXPECT_EQ(mouse::clamp_scroll(-5, 1000, 100), 0);
    EXPECT_EQ(mouse::clamp_scroll(5000, 1000, 100), 900);
    EXPECT_EQ(mouse::clamp_scroll(300, 50, 100), 0);
    EXPECT_EQ(mouse::clamp_scroll(std::int64_t{kMax} * 4, kMax, kMin), kMax);
}

// The bounds 160 and 360 are scaled by DPI / 96, but the pointer is not: 200 at DPI 144 is raised
// to 160 × 1.5 = 240.
TEST(Splitter, PanelWidthStaysWithinItsScaledBounds) {
    struct Case {
        std::int32_t x;
        std::uint32_t dpi;
        std::int32_t expected;
    } cases[] = {
        {200, 96, 200}, {10, 96, 160},   {900, 96, 360}, {-50, 96, 160},  {200, 144, 240}, {600, 144, 540},
        {10, 120, 200}, {999, 120, 450}, {10, 100, 166}, {999, 100, 375},  // 166.67 and 375 truncated
    };
    for (const auto& c : cases)
        EXPECT_EQ(mouse::splitter_panel_width(c.x, c.dpi), c.expected) << c.x << " " << c.dpi;
}

// One axis beyond its metric is enough, and equality does not count. kMin is tried because its
// absolute value does not fit in 32 bits.
TEST(TopicDrag, StartsOnlyBeyondTheSystemDragRectangle) {
    struct Case {
        std::int32_t dx, dy, cx, cy;
        bool passed;
    } cases[] = {
        {4, 0, 4, 4, false},  {5, 0, 4, 4, true},    {0, -5, 4, 4, true},
        {-4, 4, 4, 4, false}, {2, 0, 1, 1, false},   {5, 0, 1, 1, true},  // metrics below 5 count as 4
        {5, 0, 5, 5, false},  {6, 0, 5, 5, true},                         // 5 itself is used
        {0, 9, 10, 8, true},  {10, 8, 10, 8, false}, {kMin, 0, 4, 4, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mouse::drag_threshold_passed(c.dx, c.dy, c.cx, c.cy), c.passed) << c.dx << "," << c.dy;
}

// A notch is a delta of 120, so the distance is delta × 3 × line height / 120: 240 with height 21
// gives 126. Multiplying before dividing keeps partial notches: 7 × 3 × 20 / 120 = 3.5, cut to 3.
TEST(Wheel, TextScrollsThreeLinesPerNotchAndSidewaysByHalfTheDelta) {
    struct Case {
        std::int32_t delta, line_height, lines;
    } cases[] = {
        {120, 20, 60},      {-120, 20, -60},    {40, 20, 20}, {240, 21, 126},
        {1, 20, 0},         {-1, 20, 0},        {7, 20, 3},   {-7, 20, -3},  // truncated towards zero
        {kMax, kMax, kMax}, {kMin, kMax, kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mouse::wheel_text_lines(c.delta, c.line_height), c.lines) << c.delta;
    EXPECT_EQ(mouse::wheel_text_sideways(120), 60);
    EXPECT_EQ(mouse::wheel_text_sideways(-7), -3);
    EXPECT_EQ(mouse::wheel_text_sideways(1), 0);
}

// A positive delta scrolls up: 300 − 2 × 120 = 60. The function is given no content length, so it
// stops at 0 and at kMax but not at the list's end.
TEST(Wheel, PanelListsMoveByTwiceTheDeltaAndStopAtTheTop) {
    EXPECT_EQ(mouse::wheel_list_scroll(0, -120), 240);
    EXPECT_EQ(mouse::wheel_list_scroll(300, 120), 60);
    EXPECT_EQ(mouse::wheel_list_scroll(100, 120), 0);
    EXPECT_EQ(mouse::wheel_list_scroll(kMax, kMin), kMax);

    // Status bar at 700, rows of 24: the diary zone begins below 556.
    EXPECT_TRUE(mouse::wheel_scrolls_diary(true, 557, 700, 24));
    EXPECT_FALSE(mouse::wheel_scrolls_diary(true, 556, 700, 24));
    EXPECT_FALSE(mouse::wheel_scrolls_diary(false, 690, 700, 24));
}

// The pointer's travel is divided by the scale before it is added: 200 + 60 / 1.5 = 240. The width
// is held to 32–4000 and the height is width / aspect; the height's upper end is not held to 4000,
// as 100 / 0.01 = 10000 shows.
TEST(ImageResize, WidthFollowsThePointerWithinBoundsAndHeightTheAspect) {
    struct Case {
        float start_width;
        std::int32_t start_x, x;
        float scale, aspect, width, height;
    } cases[] = {
        {200, 100, 150, 1.0f, 2.0f, 250, 125},
        {200, 100, 160, 1.5f, 2.0f, 240, 120},  // pointer pixels count at the DPI
        {200, 100, -900, 1.0f, 1.0f, 32, 32},
        {200, 100, 9000, 1.0f, 1.0f, 4000, 4000},
        {100, 0, 0, 1.0f, 10.0f, 100, 32},    // the height never goes below 32
        {100, 0, 0, 1.0f, 0.0f, 100, 10000},  // an aspect below 0.01 counts as 0.01
        {100, 0, 0, 1.0f, NAN, 100, 10000},
    };
    for (const auto& c : cases) {
        const mouse::ResizeSize s = mouse::resize_size(c.start_width, c.start_x, c.x, c.scale, c.aspect);
        EXPECT_FLOAT_EQ(s.width, c.width) << c.x;
        EXPECT_FLOAT_EQ(s.height, c.height) << c.x;
    }
}

// Sizes are rounded to whole numbers of at least 1, NaN and infinity giving 1. A rewrite keeps the
// alt text, trims spaces around the path and puts the size before a "\r\n". An empty result means
// there is nothing to change.
TEST(ImageResize, RewritesTheSizeOfTheImageLineOnly) {
    struct Case {
        const char* text;
        std::uint64_t line_pos;
        float w, h;
        const char* expected;  // null: no change
    } cases[] = {
        {"a\n![](x.png)\nb", 2, 320.4f, 240.6f, "a\n![](x.png){320,241}\nb"},
        {"![图](  路径 x.png ){10,20}", 0, 64, 48, "![图](路径 x.png){64,48}"},
        {"日记\n![alt](a.png){64,48}", 3, 64, 48, nullptr},  // the same size: nothing to commit
        {"a\n![](x.png)", 2, NAN, -3, "a\n![](x.png){1,1}"},
        {"a\n![](x.png)", 99, 50, 50, nullptr},  // beyond the end: no image line there
        {"a\nplain text\n", 2, 50, 50, nullptr},
        {"a\n![](x.png)\r\nb", 2, 50, 60, "a\n![](x.png){50,60}\nb"},
    };
    for (const auto& c : cases) {
        const auto edit = mouse::resized_image_line(c.text, c.line_pos, c.w, c.h);
        if (c.expected == nullptr) {
            EXPECT_FALSE(edit) << c.text;
        } else {
            ASSERT_TRUE(edit) << c.text;
            EXPECT_EQ(mouse::apply_edit(c.text, *edit), c.expected);
        }
    }
    EXPECT_EQ(mouse::written_size(0.5f), 1u);
    EXPECT_EQ(mouse::written_size(2.5f), 3u);
    EXPECT_EQ(mouse::written_size(INFINITY), 1u);
}

// The line goes together with its own break, and the break before it stays, hence start 2 in the
// rows beginning with "a\n". Three empty lines after the image shrink to one. A position past the
// end is clamped and removes nothing: 50 in "ab" becomes 2.
TEST(ImageDelete, RemovesTheLineAndAllButOneFollowingEmptyLine) {
    struct Case {
        const char* text;
        std::uint64_t line_pos;
        const char* expected;
        std::uint64_t start;
    } cases[] = {
        {"a\n![](x.png)\nb", 2, "a\nb", 2},
        {"a\n![](x.png)\n\n\n\nb", 2, "a\n\nb", 2},
        {"a\n![](x.png)\n\n", 2, "a\n\n", 2},
        {"a\n![](x.png)", 2, "a\n", 2},
        {"a\n![](x.png)\n", 2, "a\n", 2},
        {"![](图.png)\n中文", 0, "中文", 0},
        {"ab", 50, "ab", 2},
    };
    for (const auto& c : cases) {
        const mouse::TextEdit edit = mouse::deleted_image_line(c.text, c.line_pos);
        EXPECT_EQ(mouse::apply_edit(c.text, edit), c.expected) << c.text;
        EXPECT_EQ(edit.start, c.start);
    }
}

// Results are half-open character ranges. Letters, digits and underscores of various scripts form
// words, so "说中文吧" is taken whole. Where no word touches the position, the one character there is
// selected, and at the end of the text the range is empty.
TEST(DoubleClick, SelectsTheWordOrTheOneCharacterThere) {
    struct Case {
        const char* text;
        std::uint64_t p;
        mouse::WordSelection expected;
    } cases[] = {
        {"hello world", 2, {0, 5}},
        {"hello world", 5, {0, 5}},  // just after a word: that word
        {"hello world", 6, {6, 11}},
        {"a_b9 x", 1, {0, 4}},
        {"说中文吧 ok", 2, {0, 4}},
        {"Привет, мир", 3, {0, 6}},
        {"x, y", 2, {2, 3}},  // on a space after punctuation: that space
        {"(x)", 0, {0, 1}},
        {"end ", 4, {4, 4}},  // after the last character, a space: nothing
        {"", 0, {0, 0}},
        {"ab", 9, {0, 2}},  // clamped to the end
        {"\xF0\x9F\x98\x80 a", 0, {0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mouse::word_selection(c.text, c.p), c.expected) << c.text << " at " << c.p;
}

}  // namespace
