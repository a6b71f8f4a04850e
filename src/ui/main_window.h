#pragma once
// The main window's procedure (class "VelloranMain") and the operations the
// rest of the program calls on it.

#include <windows.h>

#include "app/app_state.h"

namespace ui {

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Starts or stops timer 1 (autosave, drag scrolling) and timer 2 (caret blink).
void update_timers(app::AppState& state);
// The editor has the focus and the main window the keyboard: the caret shows.
[[nodiscard]] bool caret_focused(const ViewState& view);
// Starts the blink again from its visible phase, for a caret that moved.
void restart_caret_blink(ViewState& view, TimerState& timers);
// Shows the pending error once in a message box and clears it.
void show_pending_error(app::AppState& state);

// Timer ids of the main window.
inline constexpr UINT_PTR kAutosaveTimer = 1;
inline constexpr UINT_PTR kCaretTimer = 2;
// Looks for changes other programs made to the folders the tree is listed from.
inline constexpr UINT_PTR kNavWatchTimer = 3;

}  // namespace ui
