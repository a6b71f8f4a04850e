#pragma once
// The DPI override read from VELLORAN_DPI; no window code, so it can be
// checked on its own.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// An optional "+", then ASCII digits only, at most 4294967295. Anything else
// (empty, a lone sign, white space, other characters, overflow) is no value.
[[nodiscard]] std::optional<std::uint32_t> parse_dpi_override(std::string_view value);

// The override when there is one, else the window's DPI; never below 96.
[[nodiscard]] inline std::uint32_t effective_dpi(std::optional<std::uint32_t> override_dpi,
                                                 std::uint32_t window_dpi) {
    std::uint32_t dpi = override_dpi ? *override_dpi : window_dpi;
    return dpi < 96 ? 96 : dpi;
}

}  // namespace platform
