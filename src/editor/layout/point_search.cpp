#include "editor/layout/point_search.h"

#include <algorithm>
#include <cstddef>

namespace editor {

std::uint64_t position_at_point(const std::vector<VisualLine>& lines, std::int32_t content_y,
                                std::int32_t column_x) {
    if (lines.empty()) return 0;
    // Lines are ordered by y: the first line whose bottom lies below the point
    // holds it unless the point is in a gap above that line.
    const auto below = std::partition_point(lines.begin(), lines.end(), [&](const VisualLine& v) {
        return std::int64_t{v.y} + v.height <= content_y;
    });
    std::size_t index = 0;
    if (below != lines.end() && below->y <= content_y) {
        index = static_cast<std::size_t>(below - lines.begin());
    } else {
        const auto above = static_cast<std::size_t>(below - lines.begin());
        index = above == 0 ? 0 : above - 1;
    }
    const VisualLine& line = lines[index];
    if (line.image) return index + 1 < lines.size() ? lines[index + 1].start_char : line.end_char;

    const std::vector<std::int32_t>& x = line.x;
    if (column_x <= 0 || x.size() < 2) return line.start_char;
    const auto p = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), column_x) - x.begin());
    const std::size_t hi = std::min(p, x.size() - 1);
    const std::size_t lo = hi - 1;
    const std::size_t chosen = column_x - x[lo] > x[hi] - column_x ? hi : lo;
    return line.start_char + chosen;
}

}  // namespace editor
