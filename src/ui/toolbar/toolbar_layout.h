#pragma once
// Where the toolbar's buttons and its shortcut hint go; no window code.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/layout.h"
#include "ui/nav/action.h"
#include "ui/text_width.h"

namespace ui::toolbar {

struct ToolbarButton {
    Rect rect;
    std::string label;
    std::string tooltip;
    nav::Action action;
};

struct HintLine {
    Rect rect;
    std::string text;
    bool right_aligned = false;
};

struct ToolbarLayout {
    Rect band;
    // H1 to H5, B, I, Divider, Image: the order their regions are pushed.
    std::vector<ToolbarButton> buttons;
    Rect separator;
    // None when there is no room, one line when the hint fits, else two.
    std::vector<HintLine> hint;
};

// `small_width` measures in the small font, which every toolbar text uses.
[[nodiscard]] ToolbarLayout toolbar_layout(const LayoutMetrics& m, const Rect& client,
                                           const TextWidth& small_width);

// The hint in {left, top, right, bottom}: one right-aligned line when it
// fits, else its " · " items split over two left-aligned lines.
[[nodiscard]] std::vector<HintLine> hint_lines(std::string_view hint, std::int32_t left, std::int32_t right,
                                               std::int32_t top, std::int32_t bottom, std::int32_t toolbar_h,
                                               const TextWidth& small_width);

}  // namespace ui::toolbar
