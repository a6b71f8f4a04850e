#pragma once
// The layout's measuring callbacks answered with the font set and the measurer.

#include <functional>

#include "editor/fonts/font_set.h"
#include "editor/fonts/text_measurer.h"
#include "editor/layout/layout_measure.h"

namespace editor {

class FontLayoutMeasure : public LayoutMeasure {
public:
    using NaturalSize = std::function<std::optional<ImageSize>(std::string_view reference)>;

    // `images_epoch` changes whenever the natural sizes may have changed.
    FontLayoutMeasure(const FontSet& fonts, TextMeasurer& measurer, NaturalSize natural_size,
                      std::uint64_t images_epoch);

    std::uint64_t epoch() override;
    std::int32_t char_width(std::uint8_t group, CharStyle style, char32_t c) override;
    std::int32_t space_width(std::uint8_t group, CharStyle style) override;
    std::int32_t line_height(std::uint8_t group) override;
    std::optional<ImageSize> image_natural_size(std::string_view reference) override;

    [[nodiscard]] HFONT font(std::uint8_t group, CharStyle style) const;

private:
    const FontSet& fonts_;
    TextMeasurer& measurer_;
    NaturalSize natural_size_;
    std::uint64_t images_epoch_;
};

}  // namespace editor
