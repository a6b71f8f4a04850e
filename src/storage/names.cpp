/*
 * Turns typed text into a usable file name by filtering it character by character and then cutting
 * its end back. The check for a plain name runs the same cleaning and accepts only text that comes
 * out unchanged, so a change to the cleaning rules changes both.
 */
#include "storage/names.h"

#include "base/utf8.h"
#include "i18n/texts.h"

namespace storage {

namespace {

bool is_dropped(char32_t c) {
    switch (c) {
        case U'"':
        case U'*':
        case U'/':
        case U':':
        case U'<':
        case U'>':
        case U'?':
        case U'\\':
        case U'|':
            return true;
        default:
            return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
    }
}

// Byte length of the last scalar value of a valid UTF-8 text.
std::size_t last_char_size(std::string_view text) {
    // Counts back over continuation bytes (10xxxxxx) to the lead byte. The text must not be empty,
    // since the count starts at 1.
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

std::string sanitize_file_name(std::string_view typed) {
    std::string kept;
    kept.reserve(typed.size());
    for (std::size_t pos = 0; pos < typed.size();) {
        const char32_t c = base::utf8::decode(typed, pos);
        if (!is_dropped(c)) base::utf8::append(kept, c);
    }
    // Trimming follows the filter, because a dropped character can uncover white space: "? a"
    // becomes " a", then "a".
    std::string_view name = base::utf8::trim(kept);
    // Windows drops trailing dots and spaces, so both go until neither is left.
    for (;;) {
        if (!name.empty() && name.back() == '.') {
            name.remove_suffix(1);
            continue;
        }
        if (name.empty()) break;
        const std::size_t size = last_char_size(name);
        std::size_t pos = name.size() - size;
        if (!base::utf8::is_white_space(base::utf8::decode(name, pos))) break;
        // For "a. ." the loop removes the dot, the space and the other dot in turn, leaving "a".
        name.remove_suffix(size);
    }
    if (name.empty()) return std::string(i18n::pick("Untitled", "未命名"));
    return std::string(name);
}

bool is_plain_name(std::string_view name) {
    return name != "." && name != ".." && sanitize_file_name(name) == name;
}

}  // namespace storage
