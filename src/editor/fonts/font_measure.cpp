/*
 * Answers the layout's questions about widths, heights and image sizes by turning a group and a
 * style into a font handle of the set and passing it to the measurer, which keeps the widths. Line
 * heights come ready from the set. The object holds references to both, so they must outlive it.
 */
#include "editor/fonts/font_measure.h"

#include <algorithm>

namespace editor {

FontLayoutMeasure::FontLayoutMeasure(const FontSet& fonts, TextMeasurer& measurer, NaturalSize natural_size,
                                     std::uint64_t images_epoch)
    : fonts_(fonts),
      measurer_(measurer),
      natural_size_(std::move(natural_size)),
      images_epoch_(images_epoch) {}

// The multiplication spreads the measurer's epoch over the high bits before the XOR. With plain
// small counts, 1 and 2 would give the same 3 as 2 and 1, and a change would go unnoticed.
std::uint64_t FontLayoutMeasure::epoch() {
    // Every font replacement clears the measurer, so its epoch names the fonts.
    return measurer_.epoch() * 0x9E3779B97F4A7C15ull ^ images_epoch_;
}

HFONT FontLayoutMeasure::font(std::uint8_t group, CharStyle style) const {
    // A group past the last one, such as 6, uses group 5 instead of reading outside the array.
    const FontGroup& g = fonts_.groups[std::min<std::size_t>(group, 5)];
    switch (style) {
        case CharStyle::Bold:
            return g.bold;
        case CharStyle::Italic:
            return g.italic;
        case CharStyle::BoldItalic:
            return g.bold_italic;
        default:
            return g.normal;
    }
}

std::int32_t FontLayoutMeasure::char_width(std::uint8_t group, CharStyle style, char32_t c) {
    return measurer_.char_width(font(group, style), c);
}

std::int32_t FontLayoutMeasure::space_width(std::uint8_t group, CharStyle style) {
    return measurer_.space_width(font(group, style));
}

std::int32_t FontLayoutMeasure::line_height(std::uint8_t group) {
    return fonts_.groups[std::min<std::size_t>(group, 5)].line_height;
}

std::optional<ImageSize> FontLayoutMeasure::image_natural_size(std::string_view reference) {
    return natural_size_ ? natural_size_(reference) : std::nullopt;
}

}  // namespace editor
