/*
 * Turns the DPI, the font heights and the wanted panel width into pixel metrics, then cuts a
 * client rectangle into bands with them. layout_metrics has to run first, since the band functions
 * only combine its fields with the client edges. Neighbouring bands work out a shared edge
 * separately from the same fields, so moving one edge means changing each band that touches it.
 */
#include "ui/layout.h"

#include <algorithm>

#include "base/numeric.h"

namespace ui {

std::int32_t scaled(float v, float scale) {
    // The product is a float, as the window code computes it.
    const float product = v * scale;
    return base::round_saturate_i32(product);
}

LayoutMetrics layout_metrics(std::uint32_t dpi, std::int32_t line_height, std::int32_t small_line_height,
                             std::int32_t panel_width) {
    LayoutMetrics m;
    m.scale = static_cast<float>(dpi) / 96.0f;
    m.line_height = line_height;
    m.small_line_height = small_line_height;
    const auto r = [&](float v) { return scaled(v, m.scale); };
    // A large font outgrows the scaled minimum: at 96 dpi a line height of 30 makes the header 44,
    // not 34.
    m.header_h = std::max(r(34), line_height + r(14));
    m.status_h = std::max(r(22), small_line_height + r(8));
    m.toolbar_h = std::max(r(34), small_line_height + r(16));
    // The bounds scale too: at 144 dpi a width of 0 gives 330, and 600 is cut to 540.
    m.panel_w = std::clamp(panel_width > 0 ? panel_width : r(220), r(160), r(360));
    m.row_h = std::max(r(18), line_height + r(4));
    m.small_row_h = std::max(r(16), small_line_height + r(4));
    m.padding = r(8);
    m.splitter_gap = r(4) < 4 ? 3 : r(4);
    m.scrollbar_w = r(12) < 9 ? 8 : r(12);
    return m;
}

Rect header_band(const LayoutMetrics& m, const Rect& c) { return {0, 0, c.right, c.top + m.header_h}; }

Rect status_band(const LayoutMetrics& m, const Rect& c) {
    return {0, c.bottom - m.status_h, c.right, c.bottom};
}

Rect panel_band(const LayoutMetrics& m, const Rect& c) {
    return {0, c.top + m.header_h, m.panel_w, c.bottom - m.status_h};
}

Rect splitter_band(const LayoutMetrics& m, const Rect& c) {
    return {m.panel_w, c.top + m.header_h, m.panel_w + m.splitter_gap, c.bottom - m.status_h};
}

Rect toolbar_band(const LayoutMetrics& m, const Rect& c) {
    const std::int32_t st = c.bottom - m.status_h;
    return {m.panel_w + m.splitter_gap, st - m.toolbar_h, c.right, st};
}

Rect editor_area(const LayoutMetrics& m, const Rect& c) {
    return {m.panel_w + m.splitter_gap, c.top + m.header_h, c.right, c.bottom - m.status_h - m.toolbar_h};
}

Rect text_rect(const LayoutMetrics& m, const Rect& c) {
    Rect t;
    t.left = m.panel_w + m.splitter_gap;
    t.top = c.top + m.header_h;
    // Leaves a strip of scrollbar_w at the right and the bottom; the lower limits keep one pixel
    // each way when the bands use up the window.
    t.right = std::max(c.right - m.scrollbar_w, t.left + 1);
    t.bottom = std::max(c.bottom - m.status_h - m.toolbar_h - m.scrollbar_w, t.top + 1);
    return t;
}

}  // namespace ui
