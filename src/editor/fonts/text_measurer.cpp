/*
 * Measures single characters on a private memory device context and remembers each width by font
 * handle, so that the width of a text is a sum of lookups. A missing context or a failed GDI call
 * counts as width 0. The caches go by handle value alone, so clear() has to run before the fonts
 * are deleted.
 */
#include "editor/fonts/text_measurer.h"

#include <limits>

#include "base/utf8.h"

namespace editor {

TextMeasurer::TextMeasurer() : dc_(CreateCompatibleDC(nullptr)) {}

std::int32_t TextMeasurer::measure(HFONT font, const wchar_t* units, int count) {
    if (!dc_) return 0;
    // selected_ starts out null, so the comparison alone would take a null font for one already
    // selected; the second test selects the stock font each time.
    if (selected_ != font || font == nullptr) {
        SelectObject(dc_.get(), font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
        selected_ = font;
    }
    SIZE size{};
    if (!GetTextExtentPoint32W(dc_.get(), units, count, &size)) return 0;
    return static_cast<std::int32_t>(size.cx);
}

TextMeasurer::FontWidths& TextMeasurer::widths_of(HFONT font) {
    // Neighbouring characters mostly share a font, so the last table is kept to spare a hash
    // lookup. The null test is for a null font, which equals the initial last_font_ before there
    // is a table.
    if (font != last_font_ || last_widths_ == nullptr) {
        last_widths_ = &char_widths_[font];  // node addresses stay valid as the map grows
        last_font_ = font;
    }
    return *last_widths_;
}

std::int32_t TextMeasurer::char_width(HFONT font, char32_t c) {
    FontWidths& widths = widths_of(font);
    if (c < 128) {
        std::int32_t& w = widths.ascii[c];
        // -1 marks a width not yet measured. A failed measurement is stored as 0 and not tried
        // again until clear().
        if (w < 0) {
            const wchar_t unit = static_cast<wchar_t>(c);
            w = measure(font, &unit, 1);
            ++widths.ascii_count;
        }
        return w;
    }
    if (const auto it = widths.other.find(c); it != widths.other.end()) return it->second;
    wchar_t units[2];
    int count = 1;
    // Characters above U+FFFF need a surrogate pair: U+1F600 leaves v = 0xF600, which gives 0xD83D
    // and 0xDE00.
    if (c > 0xFFFF && c <= 0x10FFFF) {
        const char32_t v = c - 0x10000;
        units[0] = static_cast<wchar_t>(0xD800 + (v >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + (v & 0x3FF));
        count = 2;
    } else {
        // A value beyond Unicode is measured as the replacement character but cached under its own
        // value.
        units[0] = static_cast<wchar_t>(c > 0x10FFFF ? 0xFFFD : c);
    }
    const std::int32_t w = measure(font, units, count);
    widths.other.emplace(c, w);
    return w;
}

std::int32_t TextMeasurer::space_width(HFONT font) {
    if (const auto it = space_widths_.find(font); it != space_widths_.end()) return it->second;
    const wchar_t space = L' ';
    const std::int32_t w = measure(font, &space, 1);
    space_widths_.emplace(font, w);
    return w;
}

std::int32_t TextMeasurer::text_width(HFONT font, std::string_view utf8) {
    // Summed in 64 bits and capped at the end, so that a very long text cannot wrap to a negative
    // width.
    std::int64_t total = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = base::utf8::decode(utf8, pos);
        if (c == U'\t')
            total += 4 * std::int64_t{space_width(font)};
        else if (c != U'\n' && c != U'\r')
            total += char_width(font, c);
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

void TextMeasurer::clear() {
    // The fonts measured so far are about to be deleted; none may stay selected.
    if (dc_) SelectObject(dc_.get(), GetStockObject(SYSTEM_FONT));
    selected_ = nullptr;
    char_widths_.clear();
    space_widths_.clear();
    last_font_ = nullptr;
    last_widths_ = nullptr;
    ++epoch_;
}

// A space measured through both char_width and space_width counts twice, since each keeps its own
// cache.
std::size_t TextMeasurer::cached_widths() const {
    std::size_t n = space_widths_.size();
    for (const auto& [font, widths] : char_widths_) n += widths.ascii_count + widths.other.size();
    return n;
}

}  // namespace editor
