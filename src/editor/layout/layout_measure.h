#pragma once
// What the layout asks of fonts and images; the window side answers with GDI
// and the image cache, tests with fixed numbers.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "editor/layout/visual_line.h"

namespace editor {

using ImageSize = std::pair<std::uint32_t, std::uint32_t>;

class LayoutMeasure {
public:
    virtual ~LayoutMeasure() = default;
    // Changes whenever any answer below may have changed (new fonts, an
    // emptied image cache); a change lays everything out again.
    virtual std::uint64_t epoch() = 0;
    // `group` 0 is the body, 1 to 5 the heading levels; `style` is never Hidden.
    virtual std::int32_t char_width(std::uint8_t group, CharStyle style, char32_t c) = 0;
    virtual std::int32_t space_width(std::uint8_t group, CharStyle style) = 0;
    virtual std::int32_t line_height(std::uint8_t group) = 0;
    // `reference` is the path as written in the image line.
    virtual std::optional<ImageSize> image_natural_size(std::string_view reference) = 0;
};

}  // namespace editor
