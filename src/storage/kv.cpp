/*
 * Splits key = value text into a map of raw values, decodes a value when it is looked up, and
 * builds such lines for writing. Quotes and escapes stay in the map as read, so `kv_get` and the
 * lookups built on it pass the value through `unquote_value`. In the other direction `write_kv`
 * adds the value untouched, so free text has to go through `quote_value` first to survive the trip
 * back.
 */
#include "storage/kv.h"

#include "base/utf8.h"

namespace storage {

namespace {

// Folds the digits from the left, so "00e9" becomes 14 * 16 + 9 = 233. One leading '+' is
// accepted, which makes "+041" the same as "41"; an empty rest or a non-hex character gives none.
std::optional<std::uint32_t> hex_value(std::string_view digits) {
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        std::uint32_t d = 0;
        if (c >= '0' && c <= '9') {
            d = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            d = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + d;  // at most four digits: no overflow
    }
    return value;
}

// Surrogates are ruled out because UTF-8 has no encoding for them; an escaped surrogate pair
// therefore stays as typed instead of becoming one character.
bool is_scalar_value(std::uint32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// Goes over the text between the quotes once. What it cannot decode is kept as typed, backslash
// included, so a value written by hand loses no characters.
std::string decode_escapes(std::string_view inner) {
    std::string out;
    out.reserve(inner.size());
    std::size_t pos = 0;
    while (pos < inner.size()) {
        const char c = inner[pos];
        // A backslash at the very end has nothing to escape and is copied; this test also keeps
        // `inner[pos + 1]` below in range.
        if (c != '\\' || pos + 1 == inner.size()) {
            out.push_back(c);
            ++pos;
            continue;
        }
        const char next = inner[pos + 1];
        pos += 2;
        switch (next) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                // Up to four characters, whatever they are, taken as a unit.
                const std::size_t start = pos;
                // Stepping by whole characters keeps a multi-byte sequence from being cut in two
                // when the digits turn out not to be hex.
                for (int taken = 0; taken < 4 && pos < inner.size(); ++taken) {
                    (void)base::utf8::decode(inner, pos);
                }
                const std::string_view digits = inner.substr(start, pos - start);
                const auto value = hex_value(digits);
                if (value && is_scalar_value(*value)) {
                    base::utf8::append(out, static_cast<char32_t>(*value));
                } else {
                    out += "\\u";
                    out += digits;
                }
                break;
            }
            default:
                out.push_back('\\');
                out.push_back(next);
                break;
        }
    }
    return out;
}

}  // namespace

// Section headers are skipped like comments, so keys of different sections share one map. The
// first '=' splits the line: "a = b = c" gives key "a" and value "b = c". Lines without '=' or
// with an empty key are dropped without an error.
KvMap parse_kv(std::string_view text) {
    KvMap map;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(start, end - start);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = base::utf8::trim(line);
        if (!line.empty() && line.front() != '#' && line.front() != '[') {
            const std::size_t eq = line.find('=');
            if (eq != std::string_view::npos) {
                const std::string_view key = base::utf8::trim(line.substr(0, eq));
                if (!key.empty()) {
                    map.insert_or_assign(std::string(key),
                                         std::string(base::utf8::trim(line.substr(eq + 1))));
                }
            }
        }
        // The test comes after the line is handled, so a last line without LF still counts.
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return map;
}

// A key present with an empty value gives the empty string, not none.
std::optional<std::string> kv_get(const KvMap& map, std::string_view key) {
    const auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return unquote_value(it->second);
}

std::string kv_get_or_empty(const KvMap& map, std::string_view key) { return kv_get(map, key).value_or(""); }

// Absent, empty, malformed and too large all give none. Decoding comes first, so a quoted "12"
// reads as 12 too.
std::optional<std::uint32_t> kv_get_u32(const KvMap& map, std::string_view key) {
    std::string_view text;
    // `text` is a view into `value`, which must live until the digits are read.
    const std::string value = kv_get_or_empty(map, key);
    text = value;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit number cannot overflow: 4294967296 is refused at
        // its last digit, and the largest number reached is 42949672959.
        if (number > UINT32_MAX) return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

std::string unquote_value(std::string_view text) {
    text = base::utf8::trim(text);
    // At least two characters are needed, or a lone quote would count as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return decode_escapes(text.substr(1, text.size() - 2));
    }
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
        return std::string(text.substr(1, text.size() - 2));
    }
    return std::string(text);
}

// Line breaks must be escaped because `parse_kv` ends a value at LF; the quotes protect spaces at
// either end from its trimming.
std::string quote_value(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (const char ch : text) {
        // As a signed char, the bytes of a multi-byte character would be negative and pass for
        // control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0x0F]);
                } else {
                    out.push_back(ch);  // UTF-8 sequences are copied byte by byte
                }
                break;
        }
    }
    out.push_back('"');
    return out;
}

void write_kv(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += " = ";
    out += value;
    out.push_back('\n');
}

void write_kv_u32(std::string& out, std::string_view key, std::uint32_t value) {
    write_kv(out, key, std::to_string(value));
}

// Without a time no line is written, so a later lookup of the key finds none rather than an empty
// value.
void write_kv_time(std::string& out, std::string_view key,
                   const std::optional<base::datetime::DateTime>& time) {
    if (!time) return;
    write_kv(out, key, quote_value(base::datetime::format_rfc3339(*time)));
}

}  // namespace storage
