/*
 * Converts between UTF-8 bytes, scalar values and UTF-16, with decode as the one reader of UTF-8
 * and append as the one writer of it. Validity, length, offsets, trimming and widening walk the
 * text through decode, so they agree on how malformed bytes are counted and skipped. Narrowing
 * pairs the surrogates itself and writes through append, and on Windows the path functions rest on
 * the UTF-16 conversions.
 */
#include "base/utf8.h"

namespace base::utf8 {

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Needs pos < text.size(), as the first byte is read unchecked. Every way out advances pos, which
// is what ends the callers' loops. For E2 82 AC, c goes from 0x2 to 0x82 to 0x20AC and pos moves
// by 3.
char32_t decode(std::string_view text, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t need = 0;
    char32_t c = 0;
    char32_t min = 0;
    // C0 and C1 could start only overlong forms, and F5 and above only values past U+10FFFF, so
    // they end in the last branch as single bad bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut off by the end of the text costs just its first byte; the bytes after it are
    // then decoded on their own.
    if (pos + need >= text.size()) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i <= need; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if (!is_continuation(b)) {
            ++pos;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Catches what the first byte alone can't rule out: E0 80 80 gives 0, below the 0x800 that a
    // three-byte form must reach.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += need + 1;
    return c;
}

bool is_valid(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = decode(text, pos);
        // U+FFFD can also be real text, spelled in three bytes. A malformed byte gives the same
        // value but moves pos by 1, which tells them apart.
        if (c == kReplacement && !(pos - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) return false;
    }
    return true;
}

// Picks the shortest form by range without checking c, so callers keep out surrogates and values
// above 0x10FFFF.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(char32_t c) {
    std::string out;
    append(out, c);
    return out;
}

std::size_t length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) (void)decode(text, pos);
    return n;
}

std::size_t byte_offset(std::string_view text, std::size_t index) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < index && pos < text.size(); ++i) (void)decode(text, pos);
    return pos;
}

std::wstring widen(std::string_view text) {
    std::wstring out;
    // Enough for any input: no sequence gives more UTF-16 units than it has bytes, four bytes
    // giving two units.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = decode(text, pos);
        if (c >= 0x10000) {
            // The 20 bits left are split in halves: U+1F600 becomes 0xF600, giving D83D and DE00.
            c -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

namespace {

template <bool Strict>
bool narrow_into(std::wstring_view text, std::string& out) {
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t u = static_cast<char16_t>(text[i]);
        // A high surrogate at the end of the text, or with no low one after it, falls through to
        // the check for unpaired ones.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            // The text before the bad unit is already in out, so a strict caller must discard out
            // on false.
            if (Strict) return false;
            append(out, kReplacement);
            continue;
        }
        append(out, u);
    }
    return true;
}

}  // namespace

std::string narrow(std::wstring_view text) {
    std::string out;
    narrow_into<false>(text, out);
    return out;
}

std::optional<std::string> narrow_strict(std::wstring_view text) {
    std::string out;
    if (!narrow_into<true>(text, out)) return std::nullopt;
    return out;
}

// Windows paths are UTF-16; elsewhere (the native test build) they are UTF-8 already.
#ifdef _WIN32
std::filesystem::path to_path(std::string_view text) { return std::filesystem::path(widen(text)); }

std::string from_path(const std::filesystem::path& path) { return narrow(path.native()); }
#else
std::filesystem::path to_path(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string from_path(const std::filesystem::path& path) { return path.native(); }
#endif

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The result is a view into text, so it lives no longer than the text's own buffer.
std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!is_white_space(decode(text, next))) break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last scalar value.
        std::size_t start = end - 1;
        while (start > begin && is_continuation(static_cast<unsigned char>(text[start]))) --start;
        std::size_t probe = start;
        const char32_t c = decode(text, probe);
        // Malformed bytes at the end stop the trimming: the decoded character must reach exactly
        // to end. For "a" followed by C2 A0, start steps back to 1, probe comes to 3, and end
        // moves to 1.
        if (probe != end || !is_white_space(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string quoted_text(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Going byte by byte is enough, as the bytes of a multi-byte UTF-8 character are all 0x80
        // or above and never equal these two.
        if (ch == '\\' || ch == '"') out.push_back('\\');
        out.push_back(ch);
    }
    out.push_back('"');
    return out;
}

std::string quoted_path(const std::filesystem::path& path) { return quoted_text(from_path(path)); }

}  // namespace base::utf8
