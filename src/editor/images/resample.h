#pragma once
// Resampling 8-bit RGBA pixels to an exact size with the triangle filter.

#include <cstdint>
#include <span>
#include <vector>

namespace editor {

// Linear interpolation with the kernel 1 - |t| of support 1, widened by the
// reduction factor when shrinking, weights normalised per output pixel; each
// axis separately. `rgba` holds src_w × src_h × 4 bytes; empty on bad sizes.
[[nodiscard]] std::vector<std::uint8_t> resample_triangle(std::span<const std::uint8_t> rgba,
                                                          std::uint32_t src_w, std::uint32_t src_h,
                                                          std::uint32_t dst_w, std::uint32_t dst_h);

}  // namespace editor
