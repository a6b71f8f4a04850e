#include "editor/layout/layout_lines.h"

#include <string>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "editor/editor_state.h"
#include "editor/undo.h"
#include "fake_measure.h"

namespace {

using editor::EditorState;
using editor::TextLayoutParams;
using editor_test::FakeMeasure;

TextLayoutParams view(std::int32_t w = 400, std::int32_t h = 100, bool wrap = false) {
    TextLayoutParams p;
    p.view_w = w;
    p.view_h = h;
    p.padding = 8;
    p.gutter = 30;
    p.line_height = 20;
    p.wrap = wrap;
    return p;
}

struct Editor {
    EditorState state;
    FakeMeasure measure;
    TextLayoutParams params = view();

    explicit Editor(const std::string& text, TextLayoutParams p = view()) : params(p) {
        editor::load_text(state, text);
        state.view_width = p.view_w;
        state.view_height = p.view_h;
        layout();
    }
    void layout() { editor::layout_lines(state, measure, params); }
};

std::string rows(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "row " + std::to_string(i) + "\n";
    return text;
}

TEST(LayoutLines, StoresTheKeyAndContentAndClampsScrolling) {
    Editor e(rows(50));
    EXPECT_FALSE(e.state.relayout);
    EXPECT_EQ(e.state.laid_view_width, 400);
    EXPECT_EQ(e.state.laid_gutter, 30);
    EXPECT_EQ(e.state.text_left, 38);
    EXPECT_EQ(e.state.content_height, 8 + 51 * 20 + 8);
    EXPECT_EQ(e.state.content_width, 400);
    e.state.scroll_y = 100000;
    e.state.scroll_x = -5;
    e.state.relayout = true;
    e.layout();
    EXPECT_EQ(e.state.scroll_y, e.state.content_height - 100);
    EXPECT_EQ(e.state.scroll_x, 0);
}

TEST(LayoutLines, ScrollRequestsPutTheLineAThirdDown) {
    struct Case {
        std::optional<std::uint32_t> line;
        std::optional<std::uint64_t> pos;
        std::int32_t scroll_y;
    } cases[] = {
        {0, std::nullopt, 0},
        {10, std::nullopt, 8 + 10 * 20 - 33},
        {5000, std::nullopt, 0},                     // beyond the last line: the top
        {50, std::nullopt, 8 + 50 * 20 - 33},        // the empty line after the last LF
        {std::nullopt, 7 * 6 + 2, 8 + 7 * 20 - 33},  // inside line 7 ("row 7\n" is 6 characters)
        {std::nullopt, 999999, 8 + 50 * 20 - 33},
        {1, std::nullopt, 0},  // near the top: not below 0
    };
    for (const auto& c : cases) {
        Editor e(rows(50));
        e.state.scroll_to_line = c.line;
        e.state.scroll_to_char = c.pos;
        e.layout();
        EXPECT_EQ(e.state.scroll_y, std::min(c.scroll_y, e.state.content_height - 100))
            << (c.line ? *c.line : 0) << " " << (c.pos ? *c.pos : 0);
        EXPECT_FALSE(e.state.scroll_to_line.has_value());
        EXPECT_FALSE(e.state.scroll_to_char.has_value());
    }
}

TEST(LayoutLines, CaretRectangleWithCrLfWrapAndEnds) {
    // No gutter: the wrap width is 116 - 2 x 8 = 100.
    TextLayoutParams p = view(116, 100, true);
    p.gutter = 0;
    Editor e("ab\r\nwwwwwwwwww\n中😀", p);
    struct Case {
        std::uint64_t cursor;
        editor::CaretRect rect;
    } cases[] = {
        {0, {8, 8, 20}},         {2, {28, 8, 20}},  // before the CR
        {3, {28, 8, 20}},                           // after the CR: it has no width
        {4, {8, 28, 20}},                           // start of the wrapped line
        {7, {8, 48, 20}},                           // a caret at a wrap point starts the next segment
        {6, {68, 28, 20}},       {15, {8, 108, 20}}, {16, {8 + 20, 108, 20}},  // after 中
        {17, {8 + 44, 108, 20}},  // after the emoji: the end of the text
        {99, {8 + 44, 108, 20}},
    };
    for (const auto& c : cases) {
        e.state.cursor = c.cursor;
        e.layout();
        EXPECT_EQ(editor::caret_rect(e.state), c.rect) << c.cursor;
    }
    EditorState empty;
    empty.text_left = 38;
    empty.laid_padding = 8;
    empty.laid_line_height = 20;
    EXPECT_EQ(editor::caret_rect(empty), (editor::CaretRect{38, 8, 20}));
}

TEST(LayoutLines, ScrollCaretIntoView) {
    std::string text = rows(50);
    text.replace(text.find("row 20"), 6, std::string(100, 'a'));  // 1000 px wide
    struct Case {
        std::uint64_t cursor_line;
        std::uint64_t column;
        std::int32_t start_y, start_x;
        std::int32_t want_y, want_x;
    } cases[] = {
        {0, 0, 300, 0, 8, 0},                 // above the view: its top
        {10, 0, 0, 0, 8 + 11 * 20 - 100, 0},  // below: its bottom at the view's bottom
        {3, 0, 0, 0, 0, 0},                   // already visible
        {20, 100, 350, 0, 350, 1046 - 400},   // right of the view: as far as the content goes
        {20, 90, 350, 0, 350, 38 + 900 - 400 + 8 + 2},
        {20, 2, 350, 500, 350, 20},  // left of the text column
    };
    for (const auto& c : cases) {
        Editor e(text);
        std::uint64_t pos = 0;
        for (const auto& v : e.state.lines)
            if (v.line_no == c.cursor_line + 1) pos = v.start_char;
        e.state.cursor = pos + c.column;
        e.state.scroll_y = c.start_y;
        e.state.scroll_x = c.start_x;
        e.layout();
        editor::scroll_caret_into_view(e.state);
        EXPECT_EQ(e.state.scroll_y, c.want_y) << c.cursor_line;
        EXPECT_EQ(e.state.scroll_x, c.want_x) << c.cursor_line;
    }
}

TEST(LayoutLines, ImageFilesAreAskedForBeforeTheirLinesCanBePainted) {
    // Without a written size the layout needs the natural size at once; with
    // one, the cache entry is made when the line comes near the view.
    Editor e("![](top.png)\n" + rows(500) + "![](far.png){10,10}\n");
    e.measure.natural = {{"top.png", {30, 20}}};
    ++e.measure.epoch_value;              // the cache's answers changed, as after emptying it
    e.state.cursor = e.state.anchor = 0;  // the caret's surroundings are shaped too
    e.state.relayout = true;
    e.measure.image_calls = 0;
    e.layout();
    EXPECT_EQ(e.measure.image_calls, 1);  // top.png, for its size; far.png is far from the view
    EXPECT_EQ(e.state.lines[0].image->display_width, 30);
    e.state.scroll_to_line = 501;
    e.layout();
    EXPECT_EQ(e.measure.image_calls, 2);  // far.png, now near the view
    ASSERT_TRUE(e.state.lines[501].image);
    EXPECT_FALSE(e.state.lines[501].x.empty());
}

TEST(LayoutLines, LinesSetFromOutsideAreLaidOutAgain) {
    Editor e(rows(20));
    editor::insert_text(e.state, "x");              // a recorded change waiting for the layout
    e.state.lines.assign(3, editor::VisualLine{});  // a stand-in table, as a test double might set
    e.layout();
    EXPECT_EQ(e.state.lines.size(), 21u);
    EXPECT_EQ(e.state.layout_memory.last_relaid_lines, 21u);
    EXPECT_EQ(e.state.lines.back().end_char, base::utf8::length(e.state.text));
}

// A key that only moves the caret, selects or scrolls asks for a relayout
// too; with no change of the text or the layout key nothing is laid again.
TEST(LayoutLines, RequestsWithoutAChangeLayNothingOut) {
    Editor e(rows(2000) + "![](a.png){10,10}\nend");
    const std::size_t count = e.state.lines.size();
    const struct {
        std::uint64_t cursor, anchor;
        std::int32_t scroll_y, view_h;
    } steps[] = {{0, 0, 0, 100}, {9000, 9000, 0, 100}, {9000, 10, 20000, 100}, {9000, 10, 20000, 700}};
    for (const auto& s : steps) {
        e.state.cursor = s.cursor;
        e.state.anchor = s.anchor;
        e.state.scroll_y = s.scroll_y;
        e.params.view_h = e.state.view_height = s.view_h;
        e.state.relayout = true;
        e.layout();
        EXPECT_EQ(e.state.layout_memory.last_relaid_lines, 0u) << s.cursor;
        EXPECT_EQ(e.state.lines.size(), count);
        EXPECT_FALSE(e.state.relayout);
        // The caret's line is ready for the painter and the caret rules.
        EXPECT_FALSE(e.state.lines[*editor::visual_line_at(e.state.lines, s.cursor)].x.empty()) << s.cursor;
    }
}

TEST(LayoutLines, CommitsUndoAndLoadsRelayOnlyWhatChanged) {
    Editor e(rows(2000));
    EXPECT_EQ(e.state.layout_memory.last_relaid_lines, 2001u);
    const std::uint64_t at = e.state.lines[1000].start_char;
    e.state.cursor = e.state.anchor = at;
    editor::insert_text(e.state, "中");
    e.layout();
    EXPECT_EQ(e.state.layout_memory.last_relaid_lines, 1u);
    editor::insert_text(e.state, "\n**x**");
    e.layout();
    EXPECT_EQ(e.state.layout_memory.last_relaid_lines, 2u);
    editor::undo(e.state);
    e.layout();
    EXPECT_LE(e.state.layout_memory.last_relaid_lines, 2u);

    // The result equals a fresh layout of the same text.
    Editor fresh(e.state.text);
    ASSERT_EQ(e.state.lines.size(), fresh.state.lines.size());
    for (std::size_t i = 0; i < e.state.lines.size(); ++i) {
        EXPECT_EQ(e.state.lines[i].start_char, fresh.state.lines[i].start_char) << i;
        EXPECT_EQ(e.state.lines[i].y, fresh.state.lines[i].y) << i;
        EXPECT_EQ(e.state.lines[i].width, fresh.state.lines[i].width) << i;
    }
    EXPECT_EQ(e.state.content_height, fresh.state.content_height);

    editor::load_text(e.state, rows(10));
    e.layout();
    EXPECT_EQ(e.state.layout_memory.last_relaid_lines, 11u);
    EXPECT_EQ(e.state.lines.size(), 11u);
}

}  // namespace
