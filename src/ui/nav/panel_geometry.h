#pragma once
// The arithmetic of the navigation panel: section sizes, scroll clamping and
// the scroll thumbs. 64-bit inside, so no list length or window size can
// overflow. Pure.

#include <cstdint>
#include <optional>

#include "ui/layout.h"

namespace ui::nav {

// The Topics header and the Today button: max(round(40 × scale), row_h + 12).
[[nodiscard]] std::int32_t section_header_height(const LayoutMetrics& m);
// The header's drop area during a drag: as above with 40 × scale truncated.
[[nodiscard]] std::int32_t drag_header_height(const LayoutMetrics& m);

// The height the diary rows get: at most 45 % of the panel.
[[nodiscard]] std::int32_t diary_list_height(std::int32_t panel_top, std::int32_t panel_bottom,
                                             std::int64_t rows_total);
// Where the Topics section ends (`status_top` without the diary).
[[nodiscard]] std::int32_t topics_bottom(const LayoutMetrics& m, std::int32_t status_top, bool diary_visible,
                                         bool diary_expanded, std::int32_t diary_list_h);

// 0 when negative, else at most max(0, total − visible).
[[nodiscard]] std::int32_t clamp_list_scroll(std::int32_t scroll, std::int64_t total, std::int32_t visible);

struct Thumb {
    std::int32_t top = 0;
    std::int32_t height = 0;
    bool operator==(const Thumb&) const = default;
};
// A list's thumb, none when the list is under 9 pixels high or all of it fits.
[[nodiscard]] std::optional<Thumb> list_thumb(std::int32_t list_top, std::int32_t height, std::int64_t total,
                                              std::int32_t scroll);

}  // namespace ui::nav
