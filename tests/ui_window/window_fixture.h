#pragma once
// What the main window's tests share: a real window of the program's class
// with a state bound to it, and the error box of this thread closed from
// inside its modal loop.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/app_state.h"

namespace window_test {

// Registers the program's classes and makes a hidden main window; null when that fails.
[[nodiscard]] HWND make_main_window(std::int32_t width = 1000, std::int32_t height = 700);
// A state on `window` with the fonts at 96 DPI and 11 points.
[[nodiscard]] std::unique_ptr<app::AppState> make_state(HWND window);

// A message box of this thread; other test programs show boxes of the same
// class on the same desktop at the same time.
[[nodiscard]] HWND own_message_box();
// Closes this thread's error box from inside its modal loop; its text lands in `box_text`.
void close_box_soon(HWND owner);
extern std::string box_text;

}  // namespace window_test
