#pragma once
// The outline of the open document, kept between paints and brought up to
// date by re-reading only the lines an edit touched: a keystroke in a 5 MB
// topic must not parse all of it again. Pure.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outline/line_kinds.h"
#include "ui/nav/rows.h"

namespace ui::nav {

struct OutlineMemo {
    std::optional<std::string> text;  // what the outline was read from
    std::vector<OutlineHeading> headings;
    std::vector<std::size_t> heading_bytes;  // byte offset of each heading's line
    // Each line where the fence state changes: its start and the state after it.
    struct FenceMark {
        std::size_t line_start = 0;
        std::optional<outline::Fence> after;
    };
    std::vector<FenceMark> marks;
};

// Brings the outline up to `text`; false when the text is the one it was read from.
bool update_outline(OutlineMemo& memo, std::string_view text);

}  // namespace ui::nav
