// The text of settings.toml, apart from the file: nothing here touches the
// file system, so the fuzz build covers all of it.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/utf8.h"
#include "storage/kv.h"
#include "storage/settings.h"

namespace storage {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Changes only A to Z; the bytes of other UTF-8 characters pass through, whatever the locale.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The standard decimal syntax: an optional sign, digits with an optional
// fraction (at least one digit in all), an optional exponent; or inf,
// infinity or nan in any letter case. Nothing else, no spaces.
std::optional<float> parse_decimal_float(std::string_view text) {
    bool negative = false;
    // The sign is taken off here because std::from_chars does not accept a leading '+'. A second
    // sign, as in "+-5", then fails for want of a digit.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::string word = ascii_lower(text);
    if (word == "inf" || word == "infinity") {
        // Infinities and NaN are valid results here; clamp_font_size brings them into range
        // afterwards.
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    if (word == "nan") return std::numeric_limits<float>::quiet_NaN();

    std::size_t pos = 0;
    std::size_t mantissa_digits = 0;
    while (pos < text.size() && is_digit(text[pos])) ++pos, ++mantissa_digits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && is_digit(text[pos])) ++pos, ++mantissa_digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and an
    // empty text fail.
    if (mantissa_digits == 0) return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        std::size_t exponent_digits = 0;
        while (pos < text.size() && is_digit(text[pos])) ++pos, ++exponent_digits;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (exponent_digits == 0) return std::nullopt;
    }
    // Anything left over refuses the whole text, so "15px" gives no value instead of 15.
    if (pos != text.size()) return std::nullopt;

    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On this error from_chars leaves `value` untouched, so strtod supplies the limit. It needs a
    // terminated string, which a string_view does not promise, hence the copy. "1e999" becomes
    // infinity, and the clamp then makes it 28.
    if (error == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero.
        const std::string copy(text);
        value = static_cast<float>(std::strtod(copy.c_str(), nullptr));
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

float clamp_font_size(float size) {
    // NaN compares false and so becomes the minimum.
    if (!(size >= kMinFontSize)) size = kMinFontSize;
    if (size > kMaxFontSize) size = kMaxFontSize;
    return size;
}

void read_bool(const KvMap& map, std::string_view key, bool& field) {
    // Only the exact words count. A missing key or another spelling such as "True" leaves the
    // field as it was.
    const std::string value = kv_get_or_empty(map, key);
    if (value == "true") field = true;
    if (value == "false") field = false;
}

std::string_view bool_text(bool value) { return value ? "true" : "false"; }

std::string lowered_word(const KvMap& map, std::string_view key) {
    const auto value = kv_get(map, key);
    // A missing key gives an empty word, which matches no option, so the caller falls to its other
    // choice.
    return value ? ascii_lower(base::utf8::trim(*value)) : std::string();
}

}  // namespace

std::string format_font_size(float size) {
    if (!std::isfinite(size)) return "0.0";
    // The shortest digits that read back as the same float, laid out
    // without an exponent (fixed notation alone may print more digits).
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that restore the value; 15 comes out
    // as "1.5e+01".
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, size, std::chars_format::scientific);
    if (error != std::errc()) return "0.0";
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    // The part after the 'e' carries a sign and a leading zero, "+01", which atoi reads as 1.
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    std::string text;
    if (!mantissa.empty() && mantissa.front() == '-') {
        text.push_back('-');
        mantissa.remove_prefix(1);
    }
    // The digits without their point; the exponent alone decides where it goes back.
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') digits.push_back(c);
    }
    if (exponent >= 0) {
        // Number of digits before the point. For 12.5 the digits are "125" and the exponent 1, so
        // two go in front: "12.5". For 100 the single digit "1" is first padded to "100".
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() < whole) digits.append(whole - digits.size(), '0');
        text.append(digits, 0, whole);
        if (digits.size() > whole) {
            text.push_back('.');
            text.append(digits, whole, std::string::npos);
        }
    } else {
        text.append("0.");
        // The first digit stands at decimal place -exponent, so one zero fewer precedes it: 0.05
        // has exponent -2 and gets one zero.
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text.append(digits);
    }
    // Only whole numbers arrive without a point; "15" becomes "15.0".
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

Settings settings_from_text(std::string_view text, Settings settings) {
    const KvMap map = parse_kv(text);
    if (auto dir = kv_get(map, "storage_dir")) settings.storage_dir = base::utf8::to_path(*dir);
    // A missing or malformed size becomes kDefaultFontSize, not the size passed in; a number out
    // of range moves to the nearer limit, so 9 gives 10 and 40 gives 28.
    settings.font_size =
        clamp_font_size(parse_decimal_float(kv_get_or_empty(map, "font_size")).value_or(kDefaultFontSize));
    if (auto family = kv_get(map, "font_family")) settings.font_family = std::move(*family);
    read_bool(map, "wrap", settings.wrap);
    read_bool(map, "line_numbers", settings.line_numbers);
    read_bool(map, "diary_visible", settings.diary_visible);
    read_bool(map, "topics_closed_expanded", settings.topics_closed_expanded);
    // Enter always repeats the indentation after a start, whatever was saved.
    settings.enter_prefix = true;
    // Like the render mode below, this is set on every read: a missing or unknown word gives 0,
    // whatever was passed in.
    settings.language = lowered_word(map, "language") == "en" ? 1 : 0;
    settings.render_mode = lowered_word(map, "render_mode") == "cpu" ? 1 : 0;
    return settings;
}

// The keys and words here must match those settings_from_text looks for. Free text and paths are
// quoted, while numbers and booleans are written bare.
std::string settings_to_text(const Settings& settings) {
    std::string out;
    write_kv(out, "storage_dir", quote_value(base::utf8::from_path(settings.storage_dir)));
    write_kv(out, "font_size", format_font_size(settings.font_size));
    write_kv(out, "font_family", quote_value(settings.font_family));
    write_kv(out, "wrap", bool_text(settings.wrap));
    write_kv(out, "line_numbers", bool_text(settings.line_numbers));
    write_kv(out, "diary_visible", bool_text(settings.diary_visible));
    write_kv(out, "enter_prefix", bool_text(settings.enter_prefix));
    write_kv(out, "topics_closed_expanded", bool_text(settings.topics_closed_expanded));
    // Any language value other than 1 is saved as "zh" and so reads back as 0.
    write_kv(out, "language", quote_value(settings.language == 1 ? "en" : "zh"));
    write_kv(out, "render_mode", quote_value(settings.render_mode == 1 ? "cpu" : "auto"));
    return out;
}

}  // namespace storage
