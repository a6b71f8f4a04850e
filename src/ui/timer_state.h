#pragma once
// Which of the main window's timers run.

namespace ui {

struct TimerState {
    bool caret_timer_on = false;     // timer 2, the caret blink
    bool autosave_timer_on = false;  // timer 1, autosave and drag scrolling
};

}  // namespace ui
