#pragma once
// Which logical line is at the top of the editor's view.

#include <cstdint>
#include <vector>

#include "editor/layout/visual_line.h"

namespace app {

// The first visual line whose bottom lies below `scroll_y` (the last one
// when none does), as a logical line counted from 0.
[[nodiscard]] std::uint32_t top_visible_line(const std::vector<editor::VisualLine>& lines,
                                             std::int32_t scroll_y);

}  // namespace app
