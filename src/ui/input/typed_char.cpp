/*
 * Joins a surrogate pair that arrives in two calls, keeping the first half in the caller's
 * `pending` until the second completes it.
 */
#include "ui/input/typed_char.h"

namespace ui::input {

std::optional<char32_t> take_char_unit(std::optional<std::uint16_t>& pending, std::uint16_t unit) {
    // Enter, Tab, Backspace and Esc arrive as keys.
    if (unit < 0x20 || unit == 0x7F) return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        pending = unit;
        return std::nullopt;
    }
    char32_t c = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (!pending) return std::nullopt;
        // D83D followed by DE00 gives 0x10000 + 0x3D × 0x400 + 0x200 = 0x1F600.
        c = 0x10000 + (static_cast<char32_t>(*pending) - 0xD800) * 0x400 +
            (static_cast<char32_t>(unit) - 0xDC00);
        pending.reset();
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return c;
}

}  // namespace ui::input
