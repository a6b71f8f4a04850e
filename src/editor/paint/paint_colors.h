/*
 * Gives the painters their colours in the byte order of a Windows COLORREF, with red lowest:
 * heading, 0xFF0000, is therefore pure blue, and selection_focused a light blue.
 */
#pragma once
// The text area's colours (0x00BBGGRR).

#include <cstdint>

namespace editor::paint_color {

inline constexpr std::uint32_t background = 0xFFFFFF;
inline constexpr std::uint32_t highlight = 0x80E8FF;
inline constexpr std::uint32_t selection_focused = 0xFFE8CC;
inline constexpr std::uint32_t selection_unfocused = 0xE4E4E4;
inline constexpr std::uint32_t text = 0x202020;
inline constexpr std::uint32_t heading = 0xFF0000;
inline constexpr std::uint32_t frame = 0xC8C8C8;
inline constexpr std::uint32_t grey = 0x808080;
inline constexpr std::uint32_t line_number = 0xA8A8A8;

}  // namespace editor::paint_color
