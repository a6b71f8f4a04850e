#pragma once
// The main window as the painter and the hit tests see it: the window, its
// fonts and measurer, the back buffer, and the rectangles of the last paint.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "editor/fonts/font_set.h"
#include "editor/fonts/text_measurer.h"
#include "platform/gdi/gdi_handle.h"

namespace ui {

// The painter's off-screen bitmap, reused while the client size stays.
struct BackBuffer {
    platform::gdi::UniqueDc dc;
    platform::gdi::UniqueBitmap bitmap;
    HGDIOBJ replaced = nullptr;  // what the bitmap replaced in `dc`
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct ViewState {
    HWND hwnd = nullptr;
    editor::FontSet fonts;
    editor::TextMeasurer measurer;
    BackBuffer back_buffer;
    RECT caret_box{};
    // Scrollbar tracks and thumbs as last painted; all zero when absent.
    RECT v_track{};
    RECT h_track{};
    RECT v_thumb{};
    RECT h_thumb{};
    std::optional<std::string> window_title;
    std::int32_t panel_width = 0;  // 0: the default width
    bool editor_focused = false;
    bool caret_on = true;
    bool needs_invalidate = false;
};

}  // namespace ui
