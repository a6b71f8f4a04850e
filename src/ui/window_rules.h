#pragma once
// The main window's small rules that need no window: its minimum size, when
// the autosave is due, the timers wanted, and drag scrolling.

#include <chrono>
#include <cstdint>
#include <optional>

#include "ui/layout.h"

namespace ui {

struct TrackSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const TrackSize&, const TrackSize&) = default;
};

// `scale` is DPI / 96.
[[nodiscard]] TrackSize minimum_track_size(float scale, std::int32_t screen_width,
                                           std::int32_t screen_height);

// More than two seconds since the last edit.
[[nodiscard]] bool autosave_due(std::chrono::steady_clock::duration since_last_edit);

inline constexpr std::uint32_t kAutosavePeriodMs = 300;
inline constexpr std::uint32_t kDragPeriodMs = 50;
inline constexpr std::uint32_t kCaretBlinkMs = 530;

struct TimerInputs {
    bool dirty = false;
    bool drag_selecting = false;
    bool editor_focused = false;
    bool autosave_timer_on = false;
    bool caret_timer_on = false;
};

// What update_timers does to timers 1 and 2.
struct TimerPlan {
    std::optional<std::uint32_t> set_autosave_ms;  // SetTimer of timer 1 with this period
    bool kill_autosave = false;
    bool set_caret = false;
    bool kill_caret = false;
    friend bool operator==(const TimerPlan&, const TimerPlan&) = default;
};

[[nodiscard]] TimerPlan plan_timers(const TimerInputs& in);

// A point beyond the text rectangle's edges (the edges themselves count as inside).
[[nodiscard]] bool outside_text_rect(const Rect& text, std::int32_t x, std::int32_t y);

struct DragScrollInputs {
    Rect text;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t line_height = 0;
    std::int32_t padding = 0;
    std::int32_t scroll_x = 0;
    std::int32_t scroll_y = 0;
    std::int32_t content_width = 0;
    std::int32_t content_height = 0;
    std::int32_t view_width = 0;
    std::int32_t view_height = 0;
};

struct DragScrollStep {
    std::int32_t scroll_x = 0;
    std::int32_t scroll_y = 0;
    std::int32_t x = 0;  // the point clamped into the text rectangle
    std::int32_t y = 0;
    friend bool operator==(const DragScrollStep&, const DragScrollStep&) = default;
};

// One step of scrolling while the selection is dragged past an edge.
[[nodiscard]] DragScrollStep drag_scroll_step(const DragScrollInputs& in);

}  // namespace ui
