#pragma once
// Turns the UTF-16 units of character messages into characters: control
// characters are dropped and a high surrogate waits for its low half.

#include <cstdint>
#include <optional>

namespace ui::input {

// The character that `unit` completes, if any. `pending` holds a high
// surrogate between calls; a lone low surrogate is dropped, and any other
// unit leaves a waiting high surrogate in place.
[[nodiscard]] std::optional<char32_t> take_char_unit(std::optional<std::uint16_t>& pending,
                                                     std::uint16_t unit);

}  // namespace ui::input
