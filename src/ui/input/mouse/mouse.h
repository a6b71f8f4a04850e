#pragma once
// The mouse side of the main window: pointer tracking, the capture gestures
// (splitter, scrollbar thumbs, image resize, drag selection, topic press and
// drag), clicks in the text, the wheel and the right-button menus.

#include <windows.h>

#include <cstdint>

#include "app/app_state.h"

namespace ui::input::mouse {

// The handlers with the pointer in client pixels; the message entry points
// below read the position and the keys and call them.
void handle_mouse_move(app::AppState& state, std::int32_t x, std::int32_t y);
void handle_left_down(app::AppState& state, std::int32_t x, std::int32_t y, bool shift);
void handle_left_up(app::AppState& state, std::int32_t x, std::int32_t y);
void handle_double_click(app::AppState& state, std::int32_t x, std::int32_t y);
void handle_wheel(app::AppState& state, std::int32_t x, std::int32_t y, std::int32_t delta, bool shift);
void handle_right_up(app::AppState& state, std::int32_t x, std::int32_t y);
void handle_mouse_leave(app::AppState& state);

LRESULT on_mouse_move(HWND window, LPARAM lparam);
LRESULT on_left_button_down(HWND window, LPARAM lparam);
LRESULT on_left_button_up(HWND window, LPARAM lparam);
LRESULT on_left_button_double_click(HWND window, LPARAM lparam);
LRESULT on_right_button_up(HWND window, LPARAM lparam);
LRESULT on_mouse_wheel(HWND window, WPARAM wparam, LPARAM lparam);
LRESULT on_mouse_leave(HWND window);

}  // namespace ui::input::mouse
