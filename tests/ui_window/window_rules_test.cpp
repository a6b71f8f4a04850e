/*
 * Checks the main window's arithmetic without opening a window: its smallest size, when autosave
 * is due, which timers to start or stop, how far a drag outside the text scrolls, and where the
 * scrollbar thumbs lie. Inputs go in as plain numbers and results are compared as whole values.
 * Rectangles are given as left, top, right, bottom.
 */
#include "ui/window_rules.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ui/paint/scrollbars.h"

namespace {

using namespace std::chrono_literals;

// The size is 720 × 480 times the scale, capped at the screen less 40 × 80, then raised to the
// floor. The floor comes last and wins: a 640 × 400 screen caps the height at 320, which becomes
// 360. A NaN scale ends at the floor, and a huge one has to be capped before it is turned into an
// integer.
TEST(MinimumSize, FollowsTheScaleWithinTheScreenAndAFloor) {
    struct Case {
        float scale;
        std::int32_t sw, sh;
        ui::TrackSize expected;
    };
    const std::vector<Case> cases = {
        {1.0f, 1920, 1080, {720, 480}},
        {2.0f, 1920, 1080, {1440, 960}},
        {1.5f, 1920, 1080, {1080, 720}},
        {1.25f, 1920, 1080, {900, 600}},
        // A small screen caps the size, but never below 480 × 360.
        {2.0f, 1280, 720, {1240, 640}},
        {1.0f, 640, 400, {600, 360}},
        {1.0f, 300, 200, {480, 360}},
        {std::numeric_limits<float>::quiet_NaN(), 1920, 1080, {480, 360}},
        {1.0e30f, 1920, 1080, {1880, 1000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::minimum_track_size(c.scale, c.sw, c.sh), c.expected)
            << c.scale << " " << c.sw << "x" << c.sh;
    }
}

// The limit itself is not yet due: exactly 2 s gives false, and one nanosecond more gives true.
TEST(Autosave, DueOnlyAfterMoreThanTwoSeconds) {
    EXPECT_FALSE(ui::autosave_due(0s));
    EXPECT_FALSE(ui::autosave_due(1999ms));
    EXPECT_FALSE(ui::autosave_due(2s));
    EXPECT_TRUE(ui::autosave_due(2s + 1ns));
    EXPECT_TRUE(ui::autosave_due(3s));
}

// An empty period leaves the autosave timer's period alone. Unsaved text asks for 300 only while
// that timer is off, so repeated calls do not keep pushing it back; a drag asks for 50 whatever
// its state. The flags after it stop the autosave timer, start the caret timer and stop the caret
// timer, and are set only when the timer is not already in the wanted state.
TEST(Timers, PlanFollowsDirtyDragAndFocus) {
    struct Case {
        ui::TimerInputs in;
        ui::TimerPlan expected;
    };
    const std::vector<Case> cases = {
        // dirty, drag, focused, autosave on, caret on
        {{true, false, false, false, false}, {300, false, false, false}},
        {{true, false, false, true, false}, {std::nullopt, false, false, false}},
        {{false, true, false, false, false}, {50, false, false, false}},
        // During a drag the period is set on every call, even with the timer on.
        {{true, true, false, true, false}, {50, false, false, false}},
        {{false, false, false, true, false}, {std::nullopt, true, false, false}},
        {{false, false, false, false, false}, {std::nullopt, false, false, false}},
        {{false, false, true, false, false}, {std::nullopt, false, true, false}},
        {{false, false, true, false, true}, {std::nullopt, false, false, false}},
        {{false, false, false, false, true}, {std::nullopt, false, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::plan_timers(c.in), c.expected)
            << c.in.dirty << c.in.drag_selecting << c.in.editor_focused << c.in.autosave_timer_on
            << c.in.caret_timer_on;
    }
}

TEST(DragScroll, PointOutsideTheTextIsJudgedByItsEdges) {
    const ui::Rect t{224, 34, 788, 520};
    EXPECT_FALSE(ui::outside_text_rect(t, 224, 34));
    EXPECT_FALSE(ui::outside_text_rect(t, 788, 520));  // the edges count as inside
    EXPECT_TRUE(ui::outside_text_rect(t, 223, 100));
    EXPECT_TRUE(ui::outside_text_rect(t, 789, 100));
    EXPECT_TRUE(ui::outside_text_rect(t, 300, 33));
    EXPECT_TRUE(ui::outside_text_rect(t, 300, 521));
}

// The step has a fixed size however far out the point is: y 600 is 80 pixels below the text, yet
// scrolls 2 × 20 = 40. The returned point is pinned to the last pixel inside, 787 and 519, not to
// the edges 788 and 520.
TEST(DragScroll, StepsScrollClampAndPinThePoint) {
    ui::DragScrollInputs base;
    base.text = {224, 34, 788, 520};
    base.line_height = 20;
    base.padding = 8;
    base.content_width = 2000;
    base.content_height = 3000;
    // The view matches the text rectangle: 788 - 224 = 564 and 520 - 34 = 486. The largest
    // vertical scroll is therefore 3000 - 486 = 2514, which is where 2500 + 40 is clamped.
    base.view_width = 564;
    base.view_height = 486;
    base.scroll_x = 100;
    base.scroll_y = 500;

    struct Case {
        std::int32_t x, y;
        std::int32_t line_height;
        std::int32_t scroll_x, scroll_y;
        ui::DragScrollStep expected;
    };
    const std::vector<Case> cases = {
        // One pixel above: up by 2 × line height, the point on the top row.
        {300, 33, 20, 100, 500, {100, 460, 300, 34}},
        // Small lines still scroll by 8.
        {300, 33, 3, 100, 500, {100, 492, 300, 34}},
        {300, 600, 20, 100, 500, {100, 540, 300, 519}},
        // Sideways by max(16, 4 × padding) = 32.
        {100, 200, 20, 100, 500, {68, 500, 224, 200}},
        {900, 200, 20, 100, 500, {132, 500, 787, 200}},
        // Clamped to the content.
        {300, 0, 20, 100, 10, {100, 0, 300, 34}},
        {300, 900, 20, 100, 2500, {100, 2514, 300, 519}},
        {0, 0, 20, 10, 10, {0, 0, 224, 34}},
        // Inside: nothing scrolls.
        {400, 300, 20, 100, 500, {100, 500, 400, 300}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one row's point and scroll do not carry over into
        // the next.
        ui::DragScrollInputs in = base;
        in.x = c.x;
        in.y = c.y;
        in.line_height = c.line_height;
        in.scroll_x = c.scroll_x;
        in.scroll_y = c.scroll_y;
        EXPECT_EQ(ui::drag_scroll_step(in), c.expected) << c.x << "," << c.y;
    }
}

// The largest scroll would be 100 - 400, below zero, so it counts as 0 and the old scroll of 30 is
// brought back to it. In a 1 × 1 rectangle the first and last pixel coincide, so the point is
// pinned to 10, 10.
TEST(DragScroll, ContentSmallerThanTheViewNeverScrolls) {
    ui::DragScrollInputs in;
    in.text = {10, 10, 11, 11};  // a 1 × 1 text rectangle
    in.x = 5;
    in.y = 50;
    in.line_height = 20;
    in.content_height = 100;
    in.view_height = 400;
    in.scroll_y = 30;
    const ui::DragScrollStep s = ui::drag_scroll_step(in);
    EXPECT_EQ(s, (ui::DragScrollStep{0, 0, 10, 10}));
}

TEST(Scrollbars, ThumbsFollowContentAndScroll) {
    const ui::Rect t{224, 34, 788, 534};  // 564 × 500
    // Content that fits: no track, no thumb.
    auto v = ui::paint::vertical_scrollbar(t, 12, 500, 0);
    EXPECT_EQ(v.track, ui::Rect{});
    EXPECT_FALSE(v.thumb.has_value());

    v = ui::paint::vertical_scrollbar(t, 12, 1000, 0);
    EXPECT_EQ(v.track, (ui::Rect{788, 34, 800, 534}));
    ASSERT_TRUE(v.thumb.has_value());
    // Half of the content is visible, so the thumb takes half of the 500-pixel track: 34 to 284.
    // It is inset by 2 pixels on each side of the 12-pixel track.
    EXPECT_EQ(*v.thumb, (ui::Rect{790, 34, 798, 284}));

    // At the largest scroll the thumb ends at the text's bottom.
    v = ui::paint::vertical_scrollbar(t, 12, 1000, 500);
    ASSERT_TRUE(v.thumb.has_value());
    EXPECT_EQ(v.thumb->bottom, 534);

    // A very tall document keeps a 24-pixel thumb.
    v = ui::paint::vertical_scrollbar(t, 12, 50'000'000, 25'000'000);
    // In proportion the thumb would be far below one pixel, so the minimum applies. The numbers
    // also exceed 32 bits when multiplied: 500 × 25,000,000 is 12.5 billion.
    ASSERT_TRUE(v.thumb.has_value());
    EXPECT_EQ(v.thumb->bottom - v.thumb->top, 24);
    EXPECT_GT(v.thumb->top, t.top);
    EXPECT_LT(v.thumb->bottom, t.bottom);

    // A track shorter than 9 pixels has no thumb.
    v = ui::paint::vertical_scrollbar({224, 34, 788, 42}, 12, 100, 0);
    // The track is 42 - 34 = 8 pixels high; it is still returned, just without a thumb.
    EXPECT_EQ(v.track, (ui::Rect{788, 34, 800, 42}));
    EXPECT_FALSE(v.thumb.has_value());

    const auto h = ui::paint::horizontal_scrollbar(t, 12, 1128, 564);
    EXPECT_EQ(h.track, (ui::Rect{224, 534, 788, 546}));
    ASSERT_TRUE(h.thumb.has_value());
    // Half of the width is visible, so the thumb is 282 wide. The scroll of 564 is the largest
    // possible, so it starts at 224 + 282 = 506 and ends at the text's right edge.
    EXPECT_EQ(*h.thumb, (ui::Rect{506, 536, 788, 544}));
}

}  // namespace
