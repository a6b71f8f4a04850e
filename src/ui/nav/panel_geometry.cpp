/*
 * Sizes the panel's sections in whole pixels. topics_bottom builds on section_header_height and on
 * the diary list's height, and list_thumb keeps its thumb's travel in step with the range that
 * clamp_list_scroll allows.
 */
#include "ui/nav/panel_geometry.h"

#include <algorithm>

#include "base/numeric.h"

namespace ui::nav {
namespace {

std::int32_t saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

std::int32_t section_header_height(const LayoutMetrics& m) {
    return std::max(scaled(40.0f, m.scale), saturate(std::int64_t{m.row_h} + 12));
}

std::int32_t drag_header_height(const LayoutMetrics& m) {
    return std::max(base::saturate_i32(40.0 * m.scale), saturate(std::int64_t{m.row_h} + 12));
}

std::int32_t diary_list_height(std::int32_t panel_top, std::int32_t panel_bottom, std::int64_t rows_total) {
    // A panel from 100 to 900 gives a share of 360: rows of 300 in total get 300, rows of 500 get
    // 360.
    const std::int64_t share = (std::int64_t{panel_bottom} - panel_top) * 45 / 100;
    return saturate(std::min(share, rows_total));
}

std::int32_t topics_bottom(const LayoutMetrics& m, std::int32_t status_top, bool diary_visible,
                           bool diary_expanded, std::int32_t diary_list_h) {
    if (!diary_visible) return status_top;
    // With scale 1, row_h 24 and padding 8 this takes 24 + 40 + 16 + 6 = 86 pixels off
    // `status_top`.
    std::int64_t b =
        std::int64_t{status_top} - m.row_h - section_header_height(m) - 2 * std::int64_t{m.padding} - 6;
    if (diary_expanded) b -= std::int64_t{diary_list_h} + 2;
    return saturate(b);
}

std::int32_t clamp_list_scroll(std::int32_t scroll, std::int64_t total, std::int32_t visible) {
    if (scroll < 0) return 0;
    return saturate(std::min<std::int64_t>(scroll, std::max<std::int64_t>(0, total - visible)));
}

std::optional<Thumb> list_thumb(std::int32_t list_top, std::int32_t height, std::int64_t total,
                                std::int32_t scroll) {
    if (height < 9 || total <= height) return std::nullopt;
    // For a height of 300 and a total of 1200 the thumb is 75 high; at the largest scroll, 900, it
    // starts 225 down and so ends exactly at the bottom.
    const std::int64_t th = std::max<std::int64_t>(24, std::int64_t{height} * height / total);
    const std::int64_t top = std::int64_t{list_top} +
                             std::int64_t{scroll} * (height - th) / std::max<std::int64_t>(1, total - height);
    return Thumb{saturate(top), saturate(th)};
}

}  // namespace ui::nav
