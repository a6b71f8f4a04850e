#pragma once
// Window classes, the message loop, a window's DPI and its title.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"

namespace platform {

// A class that already exists counts as registered.
[[nodiscard]] base::Status register_window_class(const wchar_t* class_name, WNDPROC procedure,
                                                 HICON icon = nullptr);

// Plain get / translate / dispatch until WM_QUIT; its wParam is the exit code,
// 1 when GetMessageW fails.
[[nodiscard]] int run_message_loop();

// VELLORAN_DPI when it holds a valid number (read at every call).
[[nodiscard]] std::optional<std::uint32_t> dpi_override();
// VELLORAN_DPI when it holds a valid number, else the window's DPI; at least 96.
[[nodiscard]] std::uint32_t window_dpi(HWND window);

void set_window_text(HWND window, std::string_view text);

}  // namespace platform
