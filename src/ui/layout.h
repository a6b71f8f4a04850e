#pragma once
// The bands of the main window's client area and their sizes, computed
// afresh wherever they are needed so a DPI or font change needs no
// invalidation.

#include <cstdint>

namespace ui {

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const Rect&) const = default;
    [[nodiscard]] bool empty() const { return left >= right || top >= bottom; }
};

struct LayoutMetrics {
    float scale = 1.0f;
    std::int32_t line_height = 0;
    std::int32_t small_line_height = 0;
    std::int32_t header_h = 0;
    std::int32_t status_h = 0;
    std::int32_t toolbar_h = 0;
    std::int32_t panel_w = 0;
    std::int32_t row_h = 0;
    std::int32_t small_row_h = 0;
    std::int32_t padding = 0;
    std::int32_t splitter_gap = 0;
    std::int32_t scrollbar_w = 0;
};

// round(v × scale), half away from zero, saturated to 32 bits (NaN gives 0).
[[nodiscard]] std::int32_t scaled(float v, float scale);

// `panel_width` 0 or below means the default width.
[[nodiscard]] LayoutMetrics layout_metrics(std::uint32_t dpi, std::int32_t line_height,
                                           std::int32_t small_line_height, std::int32_t panel_width);

[[nodiscard]] Rect header_band(const LayoutMetrics& m, const Rect& client);
[[nodiscard]] Rect status_band(const LayoutMetrics& m, const Rect& client);
[[nodiscard]] Rect panel_band(const LayoutMetrics& m, const Rect& client);
[[nodiscard]] Rect splitter_band(const LayoutMetrics& m, const Rect& client);
[[nodiscard]] Rect toolbar_band(const LayoutMetrics& m, const Rect& client);
[[nodiscard]] Rect editor_area(const LayoutMetrics& m, const Rect& client);
// Never empty, however small the window.
[[nodiscard]] Rect text_rect(const LayoutMetrics& m, const Rect& client);

}  // namespace ui
