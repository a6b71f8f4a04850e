#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4).
// Pure.

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

[[nodiscard]] constexpr std::size_t base64_length(std::size_t byte_count) { return (byte_count + 2) / 3 * 4; }

// Appends the Base64 text of `bytes` to `out`.
void append_base64(std::string& out, std::string_view bytes);
[[nodiscard]] std::string base64(std::string_view bytes);

// Whether `encoded` is exactly the Base64 text of `bytes`, without building it.
[[nodiscard]] bool is_base64_of(std::string_view encoded, std::string_view bytes);

}  // namespace base
