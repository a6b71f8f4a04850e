#pragma once
// Paints the text area: background, highlights, selection, styled text,
// image lines through the image cache, and the line-number gutter.

#include <windows.h>

#include <cstdint>
#include <string>

#include "editor/editor_state.h"
#include "editor/fonts/font_set.h"
#include "editor/layout/visual_line.h"

namespace editor {

struct EditorPaintContext {
    bool resize_active = false;
    std::uint64_t resize_line = 0;
    RECT rect{};  // the text rectangle in client coordinates
    bool mouse_inside = false;
    std::int32_t mouse_x = 0;
    std::int32_t mouse_y = 0;
    bool focused = false;
};

// Call after layout_lines, once per paint.
void paint_editor(EditorState& state, HDC dc, const FontSet& fonts, const EditorPaintContext& context);

// Draws one run of equally styled characters of `line`, starting at its
// character `first`; empties `run` for reuse.
void draw_run(HDC dc, const FontSet& fonts, const VisualLine& line, std::wstring& run, std::size_t first,
              bool bold, bool italic, std::int32_t x0, std::int32_t y, COLORREF color);

}  // namespace editor
