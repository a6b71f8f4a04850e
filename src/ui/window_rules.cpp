/*
 * Works out window sizes, timer changes and drag scrolling from plain values, without touching a
 * window or keeping state. Callers pass in what is true now and carry out the returned result.
 * Scroll sums are done in 64 bits and clamped before they are narrowed.
 */
#include "ui/window_rules.h"

#include <algorithm>
#include <limits>

#include "base/numeric.h"

namespace ui {

namespace {

std::int32_t clamp_scroll(std::int64_t value, std::int64_t content, std::int64_t view) {
    // Content smaller than the view gives a top of 0, so the bounds of std::clamp stay in order.
    const std::int64_t top = std::max<std::int64_t>(0, content - view);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, top));
}

}  // namespace

TrackSize minimum_track_size(float scale, std::int32_t screen_width, std::int32_t screen_height) {
    const std::int32_t w = base::saturate_i32(720.0f * scale);
    const std::int32_t h = base::saturate_i32(480.0f * scale);
    const auto limit = [](std::int32_t screen, std::int32_t margin) {
        return static_cast<std::int32_t>(
            std::max<std::int64_t>(std::int64_t{screen} - margin, std::numeric_limits<std::int32_t>::min()));
    };
    // At scale 2 on a 1366 by 768 screen, 1440 by 960 shrinks to 1326 by 688. The floor of 480 by
    // 360 wins even on a smaller screen.
    return {std::max(480, std::min(limit(screen_width, 40), w)),
            std::max(360, std::min(limit(screen_height, 80), h))};
}

bool autosave_due(std::chrono::steady_clock::duration since_last_edit) {
    return since_last_edit > std::chrono::seconds(2);
}

// Plans differences from the present timers: a dirty document with its timer on and no drag leaves
// the autosave timer alone.
TimerPlan plan_timers(const TimerInputs& in) {
    TimerPlan plan;
    const bool want_autosave = in.dirty || in.drag_selecting;
    if (want_autosave) {
        // During a drag the period is set again on every call, so it stays 50 ms.
        if (!in.autosave_timer_on || in.drag_selecting) {
            plan.set_autosave_ms = in.drag_selecting ? kDragPeriodMs : kAutosavePeriodMs;
        }
    } else if (in.autosave_timer_on) {
        plan.kill_autosave = true;
    }
    if (in.editor_focused && !in.caret_timer_on) plan.set_caret = true;
    if (!in.editor_focused && in.caret_timer_on) plan.kill_caret = true;
    return plan;
}

bool outside_text_rect(const Rect& text, std::int32_t x, std::int32_t y) {
    return x < text.left || x > text.right || y < text.top || y > text.bottom;
}

DragScrollStep drag_scroll_step(const DragScrollInputs& in) {
    std::int64_t sy = in.scroll_y;
    std::int64_t sx = in.scroll_x;
    const std::int64_t vstep = std::max<std::int64_t>(8, 2 * std::int64_t{in.line_height});
    if (in.y < in.text.top) {
        sy -= vstep;
    } else if (in.y > in.text.bottom) {
        sy += vstep;
    }
    const std::int64_t hstep = std::max<std::int64_t>(16, 4 * std::int64_t{in.padding});
    if (in.x < in.text.left) {
        sx -= hstep;
    } else if (in.x > in.text.right) {
        sx += hstep;
    }
    DragScrollStep out;
    out.scroll_y = clamp_scroll(sy, in.content_height, in.view_height);
    out.scroll_x = clamp_scroll(sx, in.content_width, in.view_width);
    // Stops at the last pixel inside: for text from 10 to 100, x 150 becomes 99. The inner max
    // keeps the bounds in order when the rectangle is empty.
    out.x = std::clamp(in.x, in.text.left, std::max(in.text.right - 1, in.text.left));
    out.y = std::clamp(in.y, in.text.top, std::max(in.text.bottom - 1, in.text.top));
    return out;
}

}  // namespace ui
