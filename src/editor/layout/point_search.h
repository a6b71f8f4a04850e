#pragma once
// The text position under a point of the laid-out lines.

#include <cstdint>
#include <vector>

#include "editor/layout/visual_line.h"

namespace editor {

// `content_y` is the point's y in content coordinates (scroll included),
// `column_x` its x from the left edge of the text column (scroll included).
// A point above every line takes the first line, below every line the last;
// an image line gives the position after it; within a text line the nearer
// character boundary wins, ties to the left. No lines give 0.
[[nodiscard]] std::uint64_t position_at_point(const std::vector<VisualLine>& lines, std::int32_t content_y,
                                              std::int32_t column_x);

}  // namespace editor
