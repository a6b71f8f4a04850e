/*
 * Parses one line of text into alt text, path and optional size, or rejects the line as a whole.
 * The scan runs left to right, and each delimiter is searched for from just after the previous
 * part, so the first ']' and the first ')' win and nothing can be escaped. The brace part is cut
 * off before the remainder is tested for being blank.
 */
#include "editor/imageline/image_line.h"

#include "base/utf8.h"

namespace editor {
namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// None when the digits do not fit an unsigned 32-bit number.
std::optional<std::uint32_t> read_u32(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication
        // and cannot wrap, however long the digit string is.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<ImageLine> parse_image_line(std::string_view line) {
    if (line.size() < 2 || line[0] != '!' || line[1] != '[') return std::nullopt;
    const std::size_t close_bracket = line.find(']', 2);
    if (close_bracket == std::string_view::npos || close_bracket + 1 >= line.size() ||
        line[close_bracket + 1] != '(')
        return std::nullopt;
    const std::size_t ref_start = close_bracket + 2;
    // In "![a](b.png)" close_bracket is 3, ref_start 5 and close_paren 10.
    const std::size_t close_paren = line.find(')', ref_start);
    if (close_paren == std::string_view::npos || close_paren == ref_start) return std::nullopt;

    ImageLine result;
    result.alt = std::string(line.substr(2, close_bracket - 2));
    result.path = std::string(base::utf8::trim(line.substr(ref_start, close_paren - ref_start)));

    std::string_view rest = line.substr(close_paren + 1);
    if (!rest.empty() && rest[0] == '{') {
        const std::size_t close_brace = rest.find('}');
        if (close_brace == std::string_view::npos) return std::nullopt;
        const std::string_view inner = rest.substr(1, close_brace - 1);
        const std::size_t comma = inner.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        const std::string_view w = inner.substr(0, comma);
        const std::string_view h = inner.substr(comma + 1);
        if (!all_digits(w) || !all_digits(h)) return std::nullopt;
        const auto wv = read_u32(w);
        const auto hv = read_u32(h);
        // A zero or oversized number drops only the size: "{0,50}" still gives an image line,
        // while "{a,50}" was rejected above.
        if (wv && hv && *wv > 0 && *hv > 0) result.size = std::make_pair(*wv, *hv);
        rest = rest.substr(close_brace + 1);
    }
    if (!base::utf8::trim(rest).empty()) return std::nullopt;
    return result;
}

}  // namespace editor
