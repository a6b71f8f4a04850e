#pragma once
// Cut, copy and paste at the caret: the same for the keys and the editor menu.

#include "app/app_state.h"

namespace ui::input {

void copy_selection(const app::AppState& state);
// Cuts the selection, or deletes the caret's line when nothing is selected.
void cut_selection(app::AppState& state);
// Pastes clipboard text, or else a clipboard image.
void paste_at_caret(app::AppState& state);

}  // namespace ui::input
