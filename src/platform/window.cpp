/*
 * Wraps the Win32 calls behind a window's class, messages, DPI and title, converting between UTF-8
 * and UTF-16 on the way.
 */
#include "platform/window.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "platform/dpi.h"
#include "sys/env.h"

namespace platform {

// An unset, empty or unconvertible value ends as nullopt, which lets window_dpi fall back to the
// window's own DPI.
std::optional<std::uint32_t> dpi_override() {
    const auto value = sys::environment_variable(L"VELLORAN_DPI");
    if (!value || value->empty()) return std::nullopt;
    auto text = base::utf8::narrow_strict(*value);
    if (!text) return std::nullopt;
    return parse_dpi_override(*text);
}

base::Status register_window_class(const wchar_t* class_name, WNDPROC procedure, HICON icon) {
    WNDCLASSW wc{};
    // The redraw styles repaint the whole client area when the size changes; without CS_DBLCLKS no
    // double-click messages arrive.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = icon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = class_name;
    if (RegisterClassW(&wc) != 0) return {};
    DWORD code = GetLastError();
    // The existing class keeps its own procedure and icon; the ones passed in this call have no
    // effect.
    if (code == ERROR_CLASS_ALREADY_EXISTS) return {};
    char hex[24];
    // Prints the pointer's address, not the class name; 64 bits take at most 16 hex digits, so the
    // buffer is large enough.
    auto end = std::to_chars(hex, hex + sizeof hex, reinterpret_cast<std::uintptr_t>(class_name), 16).ptr;
    std::string name = "PCWSTR(0x" + std::string(hex, end) + ")";
    std::string error = "WIN32_ERROR(" + std::to_string(code) + ")";
    return base::make_error(i18n::i18n_format("RegisterClassW({}) 失败：{}", {name, error}));
}

int run_message_loop() {
    MSG msg;
    for (;;) {
        // The BOOL has three outcomes: tested as a plain boolean, the error value -1 would pass
        // for a message and keep the loop running.
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) return 1;
        if (got == 0) return static_cast<int>(static_cast<std::uint32_t>(msg.wParam));
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::uint32_t window_dpi(HWND window) { return effective_dpi(dpi_override(), GetDpiForWindow(window)); }

void set_window_text(HWND window, std::string_view text) {
    std::wstring wide = base::utf8::widen(text);
    SetWindowTextW(window, wide.c_str());
}

}  // namespace platform
