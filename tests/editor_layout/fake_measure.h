/*
 * Answers the layout's measuring questions by arithmetic and a map lookup instead of fonts and
 * files, and counts the character and image queries. A test fills the map with image sizes,
 * changes the epoch value to signal that earlier answers no longer hold, and resets the counters
 * itself before a step it wants to count.
 */
#pragma once
// Fixed widths: easy to add up by hand, different per style and group so a
// wrong font choice shows.

#include <map>
#include <string>

#include "editor/layout/layout_measure.h"

namespace editor_test {

class FakeMeasure : public editor::LayoutMeasure {
public:
    std::uint64_t epoch() override { return epoch_value; }

    std::int32_t char_width(std::uint8_t group, editor::CharStyle style, char32_t c) override {
        ++char_calls;
        std::int32_t w = 10;
        if (c == U'w') w = 30;
        if (c == U'W') w = 150;
        if (c >= 0x2E80 && c <= 0xFFFF) w = 20;
        if (c > 0xFFFF) w = 24;
        // Bold 中 in group 2 gives 20 + 1 + 200 = 221.
        return w + style_extra(style) + 100 * group;
    }
    std::int32_t space_width(std::uint8_t group, editor::CharStyle style) override {
        return 5 + style_extra(style) + 100 * group;
    }
    // Group 0 gives 20, group 1 gives 38 and group 2 gives 36.
    std::int32_t line_height(std::uint8_t group) override { return group == 0 ? 20 : 40 - 2 * group; }
    std::optional<editor::ImageSize> image_natural_size(std::string_view reference) override {
        // Counted before the lookup, so unknown references count too.
        ++image_calls;
        const auto it = natural.find(std::string(reference));
        if (it == natural.end()) return std::nullopt;
        return it->second;
    }

    static std::int32_t style_extra(editor::CharStyle style) {
        switch (style) {
            case editor::CharStyle::Bold:
                return 1;
            case editor::CharStyle::Italic:
                return 2;
            case editor::CharStyle::BoldItalic:
                return 3;
            default:
                return 0;
        }
    }

    std::map<std::string, editor::ImageSize> natural;
    std::uint64_t epoch_value = 1;
    int char_calls = 0;
    int image_calls = 0;
};

}  // namespace editor_test
