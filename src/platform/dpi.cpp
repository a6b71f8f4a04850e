/*
 * Parses the DPI override one character at a time and gives up at the first bad one.
 */
#include "platform/dpi.h"

#include <limits>

namespace platform {

std::optional<std::uint32_t> parse_dpi_override(std::string_view value) {
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (value.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after each digit keeps n under 2^32, so the next multiplication cannot overflow
        // 64 bits.
        if (n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(n);
}

}  // namespace platform
