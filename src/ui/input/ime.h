#pragma once
// The input method's windows follow the caret.

#include <windows.h>

#include "app/app_state.h"

namespace ui::input {

// Puts the composition and candidate windows at the caret's bottom-left
// corner and gives the composition the editor's font size.
void place_ime_windows(app::AppState& state);

LRESULT on_ime_start_composition(HWND window, WPARAM wparam, LPARAM lparam);
LRESULT on_ime_composition(HWND window, WPARAM wparam, LPARAM lparam);
LRESULT on_ime_end_composition(HWND window, WPARAM wparam, LPARAM lparam);

}  // namespace ui::input
