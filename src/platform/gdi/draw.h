#pragma once
// Small GDI drawing helpers shared by the painted windows.

#include <windows.h>

#include <string_view>

namespace platform::gdi {

// A rounded rectangle; an empty rectangle draws nothing.
void fill_round_rect(HDC dc, const RECT& rect, int corner, COLORREF fill, bool bordered, COLORREF border);

// The 1-pixel blue frame of a drop target; an empty rectangle draws nothing.
void frame_rect_blue(HDC dc, const RECT& rect);

// One line, vertically centred; `alignment` is DT_LEFT, DT_CENTER or DT_RIGHT.
// The font stays selected afterwards.
void draw_text_line(HDC dc, std::string_view text, const RECT& rect, HFONT font, COLORREF color,
                    UINT alignment);

}  // namespace platform::gdi
