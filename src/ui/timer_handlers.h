#pragma once
// The work of the main window's two timers.

#include "app/app_state.h"

namespace ui {

// The save just made left the document dirty with an error to show.
[[nodiscard]] bool save_failed(const editor::EditorState& editor, const app::ErrorSlots& errors);
// Timer 2: the caret's blink phase.
void on_caret_blink(ViewState& view);
// Timer 1: drag scrolling, the autosave once the last edit is old enough, and the pending error.
void on_autosave_tick(app::AppState& state);

}  // namespace ui
