// The caret rules over the editor's real layout: hidden emphasis markers,
// CR LF line ends, wrapped segments and image lines as layout_lines makes them.

#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "editor/layout/layout_lines.h"
#include "editor/line_ops.h"
#include "model_fixture.h"

namespace {

using model_test::marked;

class FixedMeasure : public editor::LayoutMeasure {
public:
    std::uint64_t epoch() override { return 1; }
    std::int32_t char_width(std::uint8_t, editor::CharStyle, char32_t) override { return 10; }
    std::int32_t space_width(std::uint8_t, editor::CharStyle) override { return 10; }
    std::int32_t line_height(std::uint8_t) override { return 20; }
    std::optional<editor::ImageSize> image_natural_size(std::string_view) override { return std::nullopt; }
};

struct Laid {
    editor::EditorState state;
    std::shared_ptr<FixedMeasure> shared = std::make_shared<FixedMeasure>();
    FixedMeasure& measure = *shared;
    editor::TextLayoutParams params;

    Laid(const std::string& text, std::uint64_t cursor, bool wrap = false) {
        params.view_w = wrap ? 16 + 30 + 64 : 800;  // wraps at 64 px: six characters
        params.view_h = 400;
        params.padding = 8;
        params.gutter = 30;
        params.line_height = 20;
        params.wrap = wrap;
        state.view_width = params.view_w;
        state.view_height = params.view_h;
        editor::load_text(state, text);
        state.cursor = state.anchor = cursor;
        state.layout_memory.on_demand = shared;  // as the window's layout sets it
        layout();
    }
    void layout() { editor::layout_lines(state, measure, params); }
};

TEST(WithLayout, ArrowsCrossHiddenMarkersOfRealEmphasis) {
    struct Case {
        std::uint64_t from;
        bool right;
        std::uint64_t to;
    } cases[] = {{1, true, 3},  {3, true, 4},  {4, true, 6},
                 {6, false, 4}, {3, false, 1}, {9, true, 10}};  // a single marker is no run
    for (const auto& c : cases) {
        Laid e("a**b**c\n*i*", c.from);
        editor::move_horizontal(e.state, c.right, false);
        EXPECT_EQ(e.state.cursor, c.to) << c.from;
    }
    Laid e("a**b**c", 0);
    EXPECT_EQ(editor::skip_hidden_markers(e.state, 2), 3u);
    EXPECT_EQ(editor::skip_hidden_markers(e.state, 5), 6u);
}

TEST(WithLayout, VerticalMovesUseTheLaidOutOffsets) {
    // Hidden markers take no room: the columns of "a**bc**d" are those of "abcd".
    struct Case {
        std::uint64_t from;
        std::string want;
    } cases[] = {
        {1, "abcdefgh\na**|bc**d\r\nxy"},
        {3, "abcdefgh\na**bc**|d\r\nxy"},
        {4, "abcdefgh\na**bc**d|\r\nxy"},  // the line's end stands before the CR
        {8, "abcdefgh\na**bc**d|\r\nxy"},
    };
    for (const auto& c : cases) {
        Laid e("abcdefgh\na**bc**d\r\nxy", c.from);
        editor::move_vertical(e.state, false, false);
        EXPECT_EQ(marked(e.state), c.want) << c.from;
    }
    Laid e("abcdefgh\na**bc**d\r\nxy", 10);
    editor::move_home_end(e.state, true, false);
    EXPECT_EQ(e.state.cursor, 17u);
}

TEST(WithLayout, WrappedSegmentsAndImageLines) {
    Laid e("0123456789ab\n![](x.png)\nz", 2, true);
    ASSERT_GE(e.state.lines.size(), 4u);
    editor::move_vertical(e.state, false, false);
    EXPECT_EQ(e.state.cursor, 8u);
    editor::move_vertical(e.state, false, false);  // over the image line
    EXPECT_EQ(marked(e.state), "0123456789ab\n![](x.png)\nz|");
    editor::move_horizontal(e.state, false, false);
    EXPECT_EQ(e.state.cursor, 24u);
    editor::move_horizontal(e.state, false, false);  // the whole image line at once
    EXPECT_EQ(e.state.cursor, 12u);

    Laid last("a\n![](x.png)", 12);
    editor::insert_text(last.state, "b");
    EXPECT_EQ(last.state.text, "a\n![](x.png)\nb");
}

// The line beyond a tall image lies far outside the band the layout fills
// offsets for; the caret must still keep its column there.
TEST(WithLayout, VerticalMovesAcrossATallImageKeepTheColumn) {
    const std::string text = "abcdef\n![](tall.png){10,3000}\nabcdef\n![](tall.png){10,3000}\n**ab**cdef";
    const std::uint64_t third = 7 + 23;  // after the first line and the image line
    const std::uint64_t fifth = third + 7 + 23;
    struct Case {
        std::uint64_t from;
        void (*move)(editor::EditorState&);
        std::uint64_t to;
    } cases[] = {
        {3, [](editor::EditorState& s) { editor::move_vertical(s, false, false); }, third + 3},
        {third + 3, [](editor::EditorState& s) { editor::move_vertical(s, true, false); }, 3},
        {third + 2, [](editor::EditorState& s) { editor::move_vertical(s, false, false); }, fifth + 6},
        {3, [](editor::EditorState& s) { editor::page_move(s, false, false); }, fifth + 7},
    };
    for (const auto& c : cases) {
        Laid e(text, c.from);
        ASSERT_TRUE(e.state.lines[c.from < third ? 2 : 0].x.empty() || c.from >= third);
        c.move(e.state);
        EXPECT_EQ(e.state.cursor, c.to) << c.from;
    }
}

}  // namespace
