#pragma once
// The main window's text area: its metrics and rectangle for the current
// window, the layout parameters, relayout, and the hit tests of the text.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "editor/layout/visual_line.h"
#include "ui/layout.h"

namespace ui {

[[nodiscard]] LayoutMetrics layout_metrics(const ViewState& view);
// GetClientRect of the main window; all zero when that fails.
[[nodiscard]] Rect client_rect(HWND window);
[[nodiscard]] RECT to_rect(const Rect& r);

[[nodiscard]] editor::TextLayoutParams text_layout_params(app::AppState& state, const Rect& rect,
                                                          std::int32_t padding);
// Lays the text out for the current window when anything changed.
void relayout_editor(app::AppState& state);

[[nodiscard]] std::uint64_t char_at_point(app::AppState& state, std::int32_t x, std::int32_t y);

struct ImageHit {
    std::string path;  // the reference as written
    std::uint64_t line_pos = 0;
    RECT image_rect{};
    RECT handle_rect{};
    std::string alt;
};

[[nodiscard]] std::optional<ImageHit> image_at_point(const ViewState& view, const editor::EditorState& editor,
                                                     std::int32_t x, std::int32_t y);

// One step of a drag selection to the point: scrolls when the point is past
// an edge of the text and moves the caret; the anchor stays.
void drag_select_to(app::AppState& state, std::int32_t x, std::int32_t y);

}  // namespace ui
