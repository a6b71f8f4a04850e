/*
 * Draws shapes and text on a DC the caller supplies; the fill helper puts back the brush and pen
 * it selects, while the text helper leaves its colour and background mode set.
 */
#include "platform/gdi/draw.h"

#include <string>

#include "base/utf8.h"
#include "platform/gdi/gdi_handle.h"

namespace platform::gdi {

namespace {
// Also true for inverted rectangles, such as left 10 and right 5.
bool is_empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
}  // namespace

void fill_round_rect(HDC dc, const RECT& rect, int corner, COLORREF fill, bool bordered, COLORREF border) {
    if (is_empty(rect)) return;
    UniqueBrush brush(CreateSolidBrush(fill));
    UniquePen pen(bordered ? CreatePen(PS_SOLID, 1, border) : nullptr);
    // Declared after the owners so they are selected out before being deleted.
    SelectedObject brush_in(dc, brush.get());
    // RoundRect outlines with whatever pen the DC holds, so going without a border takes the stock
    // null pen.
    SelectedObject pen_in(dc, bordered ? static_cast<HGDIOBJ>(pen.get()) : GetStockObject(NULL_PEN));
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, corner, corner);
}

void frame_rect_blue(HDC dc, const RECT& rect) {
    if (is_empty(rect)) return;
    UniqueBrush brush(CreateSolidBrush(RGB(0, 0, 255)));
    if (brush) FrameRect(dc, &rect, brush.get());
}

void draw_text_line(HDC dc, std::string_view text, const RECT& rect, HFONT font, COLORREF color,
                    UINT alignment) {
    if (text.empty()) return;
    std::wstring wide = base::utf8::widen(text);
    SelectObject(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    RECT r = rect;
    // The mask drops higher flags such as DT_CALCRECT (0x400), which would measure instead of
    // draw. DT_VCENTER needs DT_SINGLELINE, and DT_NOPREFIX prints "&" as it is.
    DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &r,
              (alignment & 0xFF) | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace platform::gdi
