/*
 * Maps between the main window's client pixels and the laid-out text: it prepares the layout,
 * finds the character or image under a point, and extends a drag selection. Both hit tests take
 * off the same offsets (window edge, header, panel with splitter) and add the scroll position to
 * reach the coordinates of the lines. char_at_point lays the text out first, whereas
 * image_at_point gets a const editor and reads the lines as they were last laid out.
 */
#include "ui/text_area.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "editor/fonts/layout_lines_gdi.h"
#include "editor/layout/point_search.h"
#include "editor/line_ops.h"
#include "ui/repaint.h"
#include "ui/window_rules.h"

namespace ui {

namespace {

// Half the line height, but at least 4: a height of 20 gives 10, a height of 6 gives 4.
std::int32_t image_gap(std::int32_t line_height) { return line_height / 2 >= 5 ? line_height / 2 : 4; }

// Starts at 1 so that 0 counts as one digit; 1234 is divided three times and gives 4.
std::int32_t decimal_digits(std::uint64_t n) {
    std::int32_t digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

LayoutMetrics layout_metrics(const ViewState& view) {
    return layout_metrics(view.fonts.dpi, view.fonts.line_height, view.fonts.small_line_height,
                          view.panel_width);
}

Rect client_rect(HWND window) {
    RECT r{};
    if (window == nullptr || !GetClientRect(window, &r)) return {};
    return {r.left, r.top, r.right, r.bottom};
}

RECT to_rect(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

editor::TextLayoutParams text_layout_params(app::AppState& state, const Rect& rect, std::int32_t padding) {
    editor::TextLayoutParams p;
    p.view_w = rect.right - rect.left;
    p.view_h = rect.bottom - rect.top;
    p.padding = padding;
    if (state.notes.settings.line_numbers) {
        const std::uint64_t lines = editor::line_feed_count(state.editor) + 1;
        const std::int32_t k = std::max(2, decimal_digits(lines));
        const std::int32_t eights =
            state.view.measurer.text_width(state.view.fonts.small_normal, std::string(k, '8'));
        // The padding adds one and a half times itself, rounded down: 8 adds 12, 5 adds 7.
        p.gutter = eights + padding * 3 / 2;
    }
    p.line_height = state.view.fonts.line_height;
    p.right_margin = 0;
    // 96 DPI is scale 1, so 144 DPI gives 1.5.
    p.scale = static_cast<float>(state.view.fonts.dpi) / 96.0f;
    p.wrap = state.notes.settings.wrap;
    return p;
}

void relayout_editor(app::AppState& state) {
    const Rect client = client_rect(state.view.hwnd);
    const LayoutMetrics m = layout_metrics(state.view);
    const editor::TextLayoutParams params = text_layout_params(state, text_rect(m, client), m.padding);
    editor::layout_lines(state.editor, state.view.measurer, state.view.fonts, params);
}

std::uint64_t char_at_point(app::AppState& state, std::int32_t x, std::int32_t y) {
    relayout_editor(state);
    const LayoutMetrics m = layout_metrics(state.view);
    const Rect c = client_rect(state.view.hwnd);
    const editor::EditorState& e = state.editor;
    // Computed in 64 bits so that large scroll offsets cannot overflow; clamp32 limits the result
    // before it is narrowed. With the client top at 0, a header of 40 and scroll_y 500, a click at
    // y 100 lands on content row 560.
    const std::int64_t content_y = std::int64_t{y} - (std::int64_t{c.top} + m.header_h) + e.scroll_y;
    const std::int64_t column_x =
        std::int64_t{x} - (std::int64_t{m.panel_w} + m.splitter_gap) - e.text_left + e.scroll_x;
    const auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return editor::position_at_point(e.lines, clamp32(content_y), clamp32(column_x));
}

std::optional<ImageHit> image_at_point(const ViewState& view, const editor::EditorState& e, std::int32_t x,
                                       std::int32_t y) {
    const LayoutMetrics m = layout_metrics(view);
    const Rect c = client_rect(view.hwnd);
    const Rect t = text_rect(m, c);
    // Points outside the visible text are refused first, so the part of an image scrolled under
    // the header or the panel is not hit.
    if (x < t.left || x >= t.right || y < t.top || y >= t.bottom) return std::nullopt;
    const std::int64_t pad = image_gap(e.laid_line_height);
    const std::int64_t left = std::int64_t{m.panel_w} + m.splitter_gap + e.text_left - e.scroll_x;
    // An image lies inside its own line's rows: only the lines that start at
    // or above the point and reach below it can hold it, normally one.
    const std::int64_t content_y = std::int64_t{y} - (std::int64_t{c.top} + m.header_h) + e.scroll_y;
    // The search needs the lines in ascending y and finds the first one starting below the point;
    // the walk then goes upward from its predecessor. With lines at 0, 20 and 140 and content_y
    // 60, it finds the line at 140 and tries the one at 20 first.
    auto after = std::upper_bound(e.lines.begin(), e.lines.end(), content_y,
                                  [](std::int64_t cy, const editor::VisualLine& v) { return cy < v.y; });
    while (after != e.lines.begin()) {
        const editor::VisualLine& line = *--after;
        if (std::int64_t{line.y} + line.height <= content_y) break;
        if (!line.image) continue;
        const std::int64_t top = std::int64_t{c.top} + m.header_h + line.y + pad - e.scroll_y;
        const std::int64_t bottom = top + line.image->display_height;
        const std::int64_t right = left + line.image->display_width;
        if (left <= x && x < right && top <= y && y < bottom) {
            // The handle is a square in the image's bottom right corner, never under 14 pixels:
            // scale 1.5 gives 33, scale 0.5 gives 14 instead of 11. On an image smaller than that,
            // the handle reaches past its left or top edge.
            const auto s = static_cast<std::int64_t>(std::max(22.0f * m.scale, 14.0f));
            const auto l = [](std::int64_t v) {
                return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
            };
            ImageHit hit;
            hit.path = line.image->path;
            hit.alt = line.image->alt;
            hit.line_pos = line.start_char;
            hit.image_rect = RECT{l(left), l(top), l(right), l(bottom)};
            hit.handle_rect = RECT{l(right - s), l(bottom - s), l(right), l(bottom)};
            return hit;
        }
    }
    return std::nullopt;
}

void drag_select_to(app::AppState& state, std::int32_t x, std::int32_t y) {
    if (!state.input.drag_selecting) return;
    const LayoutMetrics m = layout_metrics(state.view);
    const Rect t = text_rect(m, client_rect(state.view.hwnd));
    editor::EditorState& e = state.editor;
    DragScrollInputs in;
    in.text = t;
    in.x = x;
    in.y = y;
    in.line_height = m.line_height;
    in.padding = m.padding;
    in.scroll_x = e.scroll_x;
    in.scroll_y = e.scroll_y;
    in.content_width = e.content_width;
    in.content_height = e.content_height;
    in.view_width = e.view_width;
    in.view_height = e.view_height;
    const DragScrollStep step = drag_scroll_step(in);
    // The new scroll position must be stored before char_at_point runs, which reads it from the
    // editor; otherwise the character would come from the old view.
    e.scroll_x = step.scroll_x;
    e.scroll_y = step.scroll_y;
    // Capped so that the caret never starts its marker skip beyond the end of the text.
    const std::uint64_t at = std::min(char_at_point(state, step.x, step.y), editor::char_count(e));
    e.cursor = editor::skip_hidden_markers(e, at);
    e.sticky_x.reset();
    e.search.hit_highlight.reset();
    repaint(state.view);
}

}  // namespace ui
