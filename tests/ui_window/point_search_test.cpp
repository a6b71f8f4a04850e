#include "editor/layout/point_search.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using editor::VisualLine;

VisualLine text_line(std::uint64_t start, std::int32_t y, std::vector<std::int32_t> x) {
    VisualLine v;
    v.start_char = start;
    v.end_char = start + (x.empty() ? 0 : x.size() - 1);
    v.y = y;
    v.height = 20;
    v.x = std::move(x);
    return v;
}

VisualLine image_line(std::uint64_t start, std::uint64_t end, std::int32_t y, std::int32_t height) {
    VisualLine v;
    v.start_char = start;
    v.end_char = end;
    v.y = y;
    v.height = height;
    v.image = std::make_shared<editor::LineImage>();
    return v;
}

// "ab" / a 100-pixel image line / "中文x" with a 4-pixel gap above it.
std::vector<VisualLine> fixture() {
    return {
        text_line(0, 0, {0, 10, 20}),
        image_line(3, 20, 20, 100),
        text_line(21, 124, {0, 16, 32, 40}),
    };
}

TEST(PositionAtPoint, FindsTheLineAndTheNearerBoundary) {
    const std::vector<VisualLine> lines = fixture();
    struct Case {
        std::int32_t y, x;
        std::uint64_t expected;
    };
    const std::vector<Case> cases = {
        {5, 0, 0},                      // at the column's left edge
        {5, -30, 0},                    // left of the column: the line's start
        {5, 4, 0},                      // nearer to boundary 0
        {5, 5, 0},                      // halfway: the left boundary
        {5, 6, 1},     {19, 15, 1},     // halfway again, on the line's last row
        {5, 16, 2},    {5, 500, 2},     // past the end: the last boundary
        {-50, 12, 1},                   // above everything: the first line
        {20, 5, 21},                    // the image line: the start of the line after it
        {119, 0, 21},  {122, 20, 21},   // in the gap above the last line: the line before (the image)
        {124, 20, 22},                  // nearer to 16 than to 32
        {130, 37, 24}, {5000, 25, 23},  // below everything: the last line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::position_at_point(lines, c.y, c.x), c.expected) << "y " << c.y << " x " << c.x;
    }
}

TEST(PositionAtPoint, EdgeLayouts) {
    EXPECT_EQ(editor::position_at_point({}, 10, 10), 0u);
    // A last line that is an image gives its end.
    const std::vector<VisualLine> image_last = {text_line(0, 0, {0, 10}), image_line(2, 17, 20, 60)};
    EXPECT_EQ(editor::position_at_point(image_last, 30, 5), 17u);
    EXPECT_EQ(editor::position_at_point(image_last, 900, 5), 17u);
    // A line whose boundaries are not measured gives its start.
    const std::vector<VisualLine> unshaped = {text_line(0, 0, {0, 10}), text_line(7, 20, {})};
    EXPECT_EQ(editor::position_at_point(unshaped, 25, 40), 7u);
    // An empty line (one boundary) gives its start.
    const std::vector<VisualLine> empty_line = {text_line(4, 0, {0})};
    EXPECT_EQ(editor::position_at_point(empty_line, 5, 40), 4u);
}

}  // namespace
