#pragma once
// Drawing and region helpers shared by the painters of the window's bands.

#include <windows.h>

#include <string>
#include <string_view>

#include "app/app_state.h"
#include "ui/layout.h"
#include "ui/nav/action.h"
#include "ui/text_width.h"

namespace ui::paint {

inline constexpr COLORREF kBand = 0xF3F3F3;
inline constexpr COLORREF kLine = 0xC8C8C8;
inline constexpr COLORREF kButton = 0xE9E9E9;
inline constexpr COLORREF kButtonHover = 0xDEDEDE;
inline constexpr COLORREF kLabel = 0x202020;
inline constexpr COLORREF kGreyText = 0x808080;
inline constexpr COLORREF kBlue = 0xFF0000;

// A solid fill; an empty rectangle fills nothing.
void fill(HDC dc, const Rect& r, COLORREF color);

// mouse_inside and the pointer within [left, right) × [top, bottom).
[[nodiscard]] bool under_mouse(const app::AppState& state, const Rect& r);

// A rounded button with its label centred 6 pixels in from each side.
void draw_button(HDC dc, const Rect& r, float scale, bool hovered, COLORREF border, std::string_view label,
                 HFONT font);

// Appends a region with the next id.
void push_region(app::AppState& state, std::string tooltip, nav::Action action, const Rect& r,
                 nav::CursorKind cursor);

// Text widths in one font through the state's measurer.
[[nodiscard]] TextWidth width_in(editor::TextMeasurer& measurer, HFONT font);

}  // namespace ui::paint
