#pragma once
// Pixel sizes of code-built dialogs: DIP values scaled by a DPI, and the
// dialog font's height and line height. No window code.

#include <cstdint>

namespace platform::dialog {

// A dialog's client size: DIP × (DPI ÷ 96) truncated, in 32-bit floating
// point; NaN gives 0 and values past the int range saturate.
[[nodiscard]] int client_size_px(float dip, std::uint32_t dpi);

// A control position or size: DIP × (DPI ÷ 96) rounded half away from zero,
// saturated like client_size_px.
[[nodiscard]] int scale_dip(float dip, std::uint32_t dpi);

// round(dpi × pt ÷ 72), at least 11.
[[nodiscard]] int dialog_font_height(std::uint32_t dpi, float pt);
// round(dpi × pt ÷ 72 × 1.6).
[[nodiscard]] int dialog_line_height(std::uint32_t dpi, float pt);

}  // namespace platform::dialog
