/*
 * Multiplies DIP and point sizes up to pixels in float and leaves rounding and saturation to the
 * base helpers.
 */
#include "platform/dialog/metrics.h"

#include "base/numeric.h"

namespace platform::dialog {

namespace {

float scale(std::uint32_t dpi) { return static_cast<float>(dpi) / 96.0f; }

}  // namespace

int client_size_px(float dip, std::uint32_t dpi) { return base::saturate_i32(dip * scale(dpi)); }

int scale_dip(float dip, std::uint32_t dpi) { return base::round_saturate_i32(dip * scale(dpi)); }

int dialog_font_height(std::uint32_t dpi, float pt) {
    int h = base::round_saturate_i32(static_cast<float>(dpi) * pt / 72.0f);
    // At 96 DPI, 7 points gives 9.33, rounds to 9 and is raised to 11.
    return h < 11 ? 11 : h;
}

int dialog_line_height(std::uint32_t dpi, float pt) {
    return base::round_saturate_i32(static_cast<float>(dpi) * pt / 72.0f * 1.6f);
}

}  // namespace platform::dialog
