#pragma once
// Float to integer conversions that saturate instead of overflowing, as the
// window geometry needs them: truncating toward zero, NaN gives 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace base {

[[nodiscard]] inline std::int32_t saturate_i32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

// Rounded half away from zero, then saturated.
[[nodiscard]] inline std::int32_t round_saturate_i32(double v) { return saturate_i32(std::round(v)); }

}  // namespace base
