#pragma once
// Where the scrollbar tracks and thumbs go; no window code.

#include <cstdint>
#include <optional>

#include "ui/layout.h"

namespace ui::paint {

struct ScrollbarGeometry {
    Rect track;                 // all zero when the content fits
    std::optional<Rect> thumb;  // none when it fits or the track is too short
};

// `text` is the text rectangle; the vertical bar stands to its right.
[[nodiscard]] ScrollbarGeometry vertical_scrollbar(const Rect& text, std::int32_t scrollbar_w,
                                                   std::int32_t content_height, std::int32_t scroll_y);
// The horizontal bar stands below the text rectangle.
[[nodiscard]] ScrollbarGeometry horizontal_scrollbar(const Rect& text, std::int32_t scrollbar_w,
                                                     std::int32_t content_width, std::int32_t scroll_x);

}  // namespace ui::paint
