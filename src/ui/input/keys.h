#pragma once
// Key presses and typed characters of the main window.

#include <windows.h>

#include <cstdint>

#include "app/app_state.h"
#include "ui/input/key_routing.h"

namespace ui::input {

// The modifiers as GetKeyState reports them now.
[[nodiscard]] KeyMods current_mods();

// WM_KEYDOWN with the modifiers given; repaints when the handling asks for it.
void handle_key(app::AppState& state, std::uint16_t key, KeyMods mods);
// WM_CHAR with the modifiers given.
void handle_char(app::AppState& state, std::uint16_t unit, KeyMods mods);

LRESULT on_key_down(HWND window, WPARAM wparam);
LRESULT on_char(HWND window, WPARAM wparam);

}  // namespace ui::input
