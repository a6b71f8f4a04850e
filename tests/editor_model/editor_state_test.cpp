#include "editor/editor_state.h"

#include <gtest/gtest.h>

#include "editor/image_refs.h"
#include "editor/undo.h"
#include "model_fixture.h"

namespace {

using model_test::make_state;
using model_test::marked;

TEST(LoadText, ShrinksBlankRunsAfterImageLinesOnly) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"![](a.png)\n\n\n\ntext", "![](a.png)\n\ntext"},
        {"text\n\n\n\nmore", "text\n\n\n\nmore"},
        {"![](a.png)\r\n\r\n\r\n\r\n", "![](a.png)\r\n\r"},
        {"![](a.png)\n \t\n\u3000\n中文", "![](a.png)\n \t\n中文"},
        {"![](a.png)\n![](b.png)\n\n\n", "![](a.png)\n![](b.png)\n"},
        {"![](a.png)x\n\n\n", "![](a.png)x\n\n\n"},  // not an image line
        {"😀\n![](a.png){10,20}\n\n\n😀\n\n\n", "😀\n![](a.png){10,20}\n\n😀\n\n\n"},
    };
    for (const auto& c : cases) {
        editor::EditorState state;
        editor::load_text(state, c.in);
        EXPECT_EQ(state.text, c.out) << c.in;
        EXPECT_EQ(state.cursor, editor::char_count(c.out));
        EXPECT_EQ(state.anchor, state.cursor);
    }
}

TEST(LoadText, ResetsEverythingOfThePreviousDocument) {
    auto state = make_state("old", 0);
    editor::commit_text(state, "old ![](x.png)", 0, true);
    state.search.find_query = "o";
    state.search.replacement = "0";
    state.search.matches = {{0, 1}};
    state.search.current_match = 3;
    state.search.find_open = true;
    state.search.hit_highlight = editor::CharRange{0, 1};
    state.scroll_to_char = 1;
    state.scroll_to_line = 2;
    state.sticky_x = 9;
    state.scroll_x = 5;
    state.scroll_y = 7;
    state.ime_composing = true;
    state.resize_preview = editor::ResizePreview{0, 10, 10};
    editor::load_text(state, "新 ![](y.png)");
    EXPECT_EQ(state.cursor, 12u);
    EXPECT_TRUE(state.undo_stack.empty());
    EXPECT_TRUE(state.redo_stack.empty());
    EXPECT_FALSE(state.last_edit);
    EXPECT_FALSE(state.dirty);
    EXPECT_TRUE(state.relayout);
    EXPECT_EQ(state.image_refs, std::vector<std::string>{"y.png"});
    EXPECT_TRUE(state.search.find_query.empty());
    EXPECT_TRUE(state.search.replacement.empty());
    EXPECT_TRUE(state.search.matches.empty());
    EXPECT_EQ(state.search.current_match, 0u);
    EXPECT_FALSE(state.search.find_open);
    EXPECT_FALSE(state.search.hit_highlight || state.scroll_to_char || state.scroll_to_line ||
                 state.sticky_x || state.resize_preview);
    EXPECT_EQ(state.scroll_x, 0);
    EXPECT_EQ(state.scroll_y, 0);
    EXPECT_FALSE(state.ime_composing);
}

// The line count (the gutter's width) is kept through edits; a loaded text
// of the same size as the old one must not keep the old count.
TEST(LoadText, CountsTheLinesOfTheNewText) {
    auto state = make_state("a\nb\nc", 0);
    EXPECT_EQ(editor::line_feed_count(state), 2u);
    editor::commit_replace(state, 1, 1, "\n\n", 3, false);
    EXPECT_EQ(editor::line_feed_count(state), 4u);
    editor::load_text(state, "abc\nde\n");  // seven bytes, as before
    EXPECT_EQ(editor::line_feed_count(state), 2u);
    editor::load_text(state, "1234567");
    EXPECT_EQ(editor::line_feed_count(state), 0u);
}

TEST(BindDocument, AnotherFolderAsksForANewLayout) {
    editor::EditorState state;
    editor::bind_document(state, "C:/notes/topics/A.txt", "C:/notes/topics");
    EXPECT_TRUE(state.relayout);
    EXPECT_EQ(state.image_base_dir, std::filesystem::path("C:/notes/topics"));
    state.relayout = false;
    editor::bind_document(state, "C:\\notes\\topics\\B.txt", "C:/notes/topics");  // same folder
    EXPECT_FALSE(state.relayout);
    EXPECT_EQ(state.document_path, std::filesystem::path("C:\\notes\\topics\\B.txt"));
    editor::bind_document(state, "C:/notes/topics/A/C.txt", "C:/notes/topics");
    EXPECT_TRUE(state.relayout);
    state.relayout = false;
    editor::bind_document(state, "Loose.txt", "C:/notes/memos");  // no parent: the section folder
    EXPECT_EQ(state.image_base_dir, std::filesystem::path("C:/notes/memos"));
    EXPECT_TRUE(state.relayout);
}

TEST(InsertText, GoesAtTheCaretAroundImageLinesAndNeverBetweenCrAndLf) {
    struct Case {
        std::string text;
        std::uint64_t cursor;
        std::string typed;
        std::string want;  // "|" marks the caret
    } cases[] = {
        {"", 0, "中", "中|"},
        {"ab", 1, "😀", "a😀|b"},
        {"ab", 2, "", "ab|"},
        // The last line is an image line: a new line after it.
        {"x\n![](a.png)", 12, "y", "x\n![](a.png)\ny|"},
        // The caret inside an image line's range: the text goes in front of
        // it, on a line of its own.
        {"x\n![](a.png)", 5, "新", "x\n新|\n![](a.png)"},
        {"![](a.png)\nz", 0, "y", "y|\n![](a.png)\nz"},
        // At an image line's end that is not the last: the next line's start.
        {"![](a.png)\nz", 10, "y", "![](a.png)\ny|z"},
        // Two image lines: moved past the first, kept off the second.
        {"![](a.png)\n![](b.png)", 10, "y", "![](a.png)\ny|\n![](b.png)"},
        // Between CR and LF the text goes before the CR.
        {"ab\r\ncd", 3, "x", "abx|\r\ncd"},
        {"ab\r\n", 2, "x", "abx|\r\n"},
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor);
        editor::insert_text(state, c.typed);
        EXPECT_EQ(marked(state), c.want) << c.text << " @" << c.cursor;
    }
}

TEST(InsertText, ReplacesTheSelectionAsOneStepWithTyping) {
    auto state = make_state("hello 世界", 6);
    state.anchor = 8;
    EXPECT_EQ(editor::selected_text(state), "世界");
    editor::insert_text(state, "w");
    editor::insert_text(state, "o");
    EXPECT_EQ(marked(state), "hello wo|");
    EXPECT_EQ(state.undo_stack.size(), 1u);
    state.anchor = 0;
    editor::replace_selection(state, "", true);
    EXPECT_EQ(state.text, "");
    EXPECT_EQ(state.undo_stack.size(), 2u);
    editor::replace_selection(state, "x", true);  // no selection: nothing
    EXPECT_EQ(state.text, "");
}

TEST(ReplaceSelection, NeverLeavesALoneCr) {
    struct Case {
        std::uint64_t anchor;
        std::uint64_t cursor;
        std::string want;
    } cases[] = {
        {3, 5, "abx|d"},  // from between CR and LF: the CR goes too
        {5, 3, "abx|d"},
        {1, 3, "ax|\ncd"},  // ending there leaves the LF alone
        {0, 6, "x|"},
    };
    for (const auto& c : cases) {
        auto state = make_state("ab\r\ncd", c.cursor);
        state.anchor = c.anchor;
        editor::insert_text(state, "x");
        EXPECT_EQ(marked(state), c.want) << c.anchor << "-" << c.cursor;
    }
}

TEST(VisualLineAt, FindsTheLineStartingAtOrBeforeAPosition) {
    std::vector<editor::VisualLine> lines(3);
    lines[0].start_char = 2;  // a first line need not start at 0 for the rule
    lines[1].start_char = 5;
    lines[2].start_char = 9;
    struct Case {
        std::uint64_t pos;
        std::size_t line;
    } cases[] = {{0, 0}, {2, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {1000, 2}};
    for (const auto& c : cases) EXPECT_EQ(editor::visual_line_at(lines, c.pos), c.line) << c.pos;
    EXPECT_FALSE(editor::visual_line_at({}, 0));
}

TEST(ImageRefs, ScanFindsTargetsLikeTheStore) {
    struct Case {
        std::string text;
        std::vector<std::string> refs;
    } cases[] = {
        {"![a](x.png) and ![b]( x.png ) then ![c](y.gif)", {"x.png", "y.gif"}},
        {"![a] (x.png)", {}},
        {"![a](x.png", {}},
        {"![a]b](c) ![d](e.png)", {"e.png"}},
        {"![](a.png){640,480}", {"a.png"}},
        {"```\n![](in-fence.png)\n```", {"in-fence.png"}},
        {"![a](x.png\n![b](y.png)", {"x.png\n![b](y.png"}},
        {"![]() ![](  ) ![](图片.png)", {"图片.png"}},
        {"!![x](😀.png)", {"😀.png"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(editor::image_refs_of(c.text), c.refs) << c.text;
}

}  // namespace
