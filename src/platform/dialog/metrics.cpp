#include "platform/dialog/metrics.h"

#include <cmath>
#include <limits>

namespace platform::dialog {

namespace {

// float → int as a saturating cast does: NaN is 0, out of range clamps.
int saturate(float value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float scale(std::uint32_t dpi) { return static_cast<float>(dpi) / 96.0f; }

}  // namespace

int client_size_px(float dip, std::uint32_t dpi) { return saturate(std::trunc(dip * scale(dpi))); }

int scale_dip(float dip, std::uint32_t dpi) { return saturate(std::round(dip * scale(dpi))); }

int dialog_font_height(std::uint32_t dpi, float pt) {
    int h = saturate(std::round(static_cast<float>(dpi) * pt / 72.0f));
    return h < 11 ? 11 : h;
}

int dialog_line_height(std::uint32_t dpi, float pt) {
    return saturate(std::round(static_cast<float>(dpi) * pt / 72.0f * 1.6f));
}

}  // namespace platform::dialog
