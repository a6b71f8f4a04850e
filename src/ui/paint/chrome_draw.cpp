/*
 * Small helpers for the painters: filling, hover tests, buttons, clickable regions and text
 * widths, with layout rectangles converted to what the platform calls take.
 */
#include "ui/paint/chrome_draw.h"

#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_handle.h"
#include "ui/text_area.h"

namespace ui::paint {

void fill(HDC dc, const Rect& r, COLORREF color) {
    if (r.empty()) return;
    const platform::gdi::UniqueBrush brush(CreateSolidBrush(color));
    const RECT rect = to_rect(r);
    // A brush that could not be created skips the fill; otherwise its handle is released on
    // return.
    if (brush) FillRect(dc, &rect, brush.get());
}

bool under_mouse(const app::AppState& state, const Rect& r) {
    const ui::input::InputState& in = state.input;
    // Right and bottom edges are excluded, so of two rectangles meeting at x = 20 only the right
    // one is hovered there.
    return in.mouse_inside && r.left <= in.mouse_x && in.mouse_x < r.right && r.top <= in.mouse_y &&
           in.mouse_y < r.bottom;
}

void draw_button(HDC dc, const Rect& r, float scale, bool hovered, COLORREF border, std::string_view label,
                 HFONT font) {
    const int corner = scaled(4, scale);
    platform::gdi::fill_round_rect(dc, to_rect(r), corner, hovered ? kButtonHover : kButton, true, border);
    platform::gdi::draw_text_line(dc, label, RECT{r.left + 6, r.top, r.right - 6, r.bottom}, font, kLabel,
                                  DT_CENTER);
}

void push_region(app::AppState& state, std::string tooltip, nav::Action action, const Rect& r,
                 nav::CursorKind cursor) {
    nav::push_region(state.regions, std::move(tooltip), std::move(action), {r.left, r.top, r.right, r.bottom},
                     cursor);
}

TextWidth width_in(editor::TextMeasurer& measurer, HFONT font) {
    // The measurer is captured by reference and must outlive the returned function; the font
    // handle is copied but must stay valid as long.
    return [&measurer, font](std::string_view text) { return measurer.text_width(font, text); };
}

}  // namespace ui::paint
