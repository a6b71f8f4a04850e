/*
 * Paints the main window part by part and refreshes the state kept from each paint: the click
 * regions, the scrollbar rectangles and the caret box. paint_main_window fixes the order: the
 * editor area is laid out before the scrollbars, the caret and the status bar are painted, because
 * these read the content size, caret position and visual lines from the editor state. Drawing goes
 * to the DC in PaintContext, whose fonts and measurer must not be null since they are dereferenced
 * here.
 */
#include "ui/paint/main_paint.h"

#include <algorithm>

#include "editor/fonts/layout_lines_gdi.h"
#include "editor/layout/layout_lines.h"
#include "editor/paint/paint_editor.h"
#include "platform/gdi/draw.h"
#include "ui/main_window.h"
#include "ui/nav/panel_paint.h"
#include "ui/paint/chrome_draw.h"
#include "ui/paint/header_paint.h"
#include "ui/paint/scrollbars.h"
#include "ui/paint/status_paint.h"
#include "ui/text_area.h"
#include "ui/toolbar/toolbar_paint.h"
#include "ui/window_rules.h"

namespace ui::paint {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kThumb = 0xCDCDCD;
constexpr COLORREF kCaret = 0x202020;

Rect from_rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void paint_editor_area(app::AppState& state, const PaintContext& context, const LayoutMetrics& m,
                       const Rect& c, const Rect& text) {
    fill(context.dc, editor_area(m, c), kWhite);
    const editor::TextLayoutParams params = text_layout_params(state, text, m.padding);
    editor::EditorState& e = state.editor;
    // A new view size sets relayout before layout_lines runs, so this very paint already asks for
    // lines that suit the resized area.
    if (params.view_w != e.view_width || params.view_h != e.view_height) {
        e.view_width = params.view_w;
        e.view_height = params.view_h;
        e.relayout = true;
    }
    editor::layout_lines(e, *context.measurer, *context.fonts, params);
    // paint_editor is given no AppState, so the mouse, drag and focus state it needs is copied
    // here.
    editor::EditorPaintContext ec;
    ec.resize_active = state.input.resize_drag.active;
    ec.resize_line = state.input.resize_drag.line_pos;
    ec.rect = to_rect(text);
    ec.mouse_inside = state.input.mouse_inside;
    ec.mouse_x = state.input.mouse_x;
    ec.mouse_y = state.input.mouse_y;
    ec.focused = state.view.editor_focused;
    editor::paint_editor(e, context.dc, *context.fonts, ec);
}

void paint_scrollbars(app::AppState& state, HDC dc, const LayoutMetrics& m, const Rect& text) {
    // Cleared first, so that a bar without a thumb does not leave the rectangle of an earlier
    // paint behind. The tracks need no clearing: they are assigned at every paint and are all zero
    // when the content fits.
    state.view.v_thumb = RECT{};
    state.view.h_thumb = RECT{};
    const ScrollbarGeometry v =
        vertical_scrollbar(text, m.scrollbar_w, state.editor.content_height, state.editor.scroll_y);
    state.view.v_track = to_rect(v.track);
    if (v.thumb) {
        state.view.v_thumb = to_rect(*v.thumb);
        platform::gdi::fill_round_rect(dc, state.view.v_thumb, 4, kThumb, false, 0);
    }
    const ScrollbarGeometry h =
        horizontal_scrollbar(text, m.scrollbar_w, state.editor.content_width, state.editor.scroll_x);
    state.view.h_track = to_rect(h.track);
    if (h.thumb) {
        state.view.h_thumb = to_rect(*h.thumb);
        platform::gdi::fill_round_rect(dc, state.view.h_thumb, 4, kThumb, false, 0);
    }
}

void paint_caret(app::AppState& state, HDC dc, const Rect& t) {
    const editor::CaretRect caret = editor::caret_rect(state.editor);
    // Holds the 2-pixel caret inside the text area: with t.left 200, t.right 800 and caret.x 600,
    // the sum 800 becomes 798. The inner max keeps the upper bound from falling below the lower
    // one in a very narrow area, which std::clamp does not allow.
    const std::int64_t x =
        std::clamp<std::int64_t>(std::int64_t{t.left} + caret.x, t.left, std::max(t.right - 2, t.left));
    // The same for the height; a caret taller than the area starts at its top and reaches past its
    // bottom.
    const std::int64_t y =
        std::clamp<std::int64_t>(std::int64_t{t.top} + caret.y, t.top,
                                 std::max<std::int64_t>(std::int64_t{t.bottom} - caret.height, t.top));
    const RECT box{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + 2),
                   static_cast<LONG>(std::min<std::int64_t>(y + caret.height, INT32_MAX))};
    const bool focused = caret_focused(state.view);
    // A moving caret is shown at once; the window restarts its blink.
    const bool moved = !same_rect(box, state.view.caret_box);
    // The box is stored even without focus, so the next paint compares with the place computed
    // last, drawn or not.
    if (moved) {
        state.view.caret_box = box;
        state.view.caret_on = true;
    }
    if (focused && (moved || state.view.caret_on) && caret.height > 0) fill(dc, from_rect(box), kCaret);
}

// Blue while dragged or under the mouse, so that the user sees it can be grabbed.
void paint_splitter(app::AppState& state, HDC dc, const LayoutMetrics& m, const Rect& c) {
    const Rect band = splitter_band(m, c);
    fill(dc, band, state.mouse.splitter_drag || under_mouse(state, band) ? kBlue : kBand);
    fill(dc, Rect{band.left, band.top, band.left + 1, band.bottom}, kLine);
    push_region(state, {}, nav::Splitter{}, band, nav::CursorKind::SizeWestEast);
}

}  // namespace

void paint_main_window(app::AppState& state, const PaintContext& context, const RECT& area) {
    const Rect c = client_rect(state.view.hwnd);
    const LayoutMetrics m = layout_metrics(state.view);
    // Rebuilt from nothing, so exactly what is painted can be clicked.
    ui::nav::clear_regions(state.regions);
    // Only this fill is limited to area; the parts below are not told of it.
    fill(context.dc, from_rect(area), kWhite);
    paint_header(state, context.dc, m, c);
    ui::nav::paint_nav_panel(state, context.dc, m);
    const Rect text = text_rect(m, client_rect(state.view.hwnd));
    paint_editor_area(state, context, m, c, text);
    paint_scrollbars(state, context.dc, m, text);
    paint_caret(state, context.dc, text);
    toolbar::paint_toolbar(state, context.dc, m, c);
    paint_status_bar(state, context.dc, m, c);
    // Last, so that no other part paints over the band.
    paint_splitter(state, context.dc, m, c);
}

}  // namespace ui::paint
