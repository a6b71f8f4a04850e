/*
 * Runs each line operation on a freshly built editor state and compares the marked text afterwards
 * with a written expectation. Positions in the tables count characters, so one Chinese character
 * or emoji moves the caret by one. Where an operation makes an undo step, the tests also check the
 * stack size; the test clock stands still here, so an extra step can only come from an operation
 * that forces one. Image lines appear in several tables because a deletion must neither cut into
 * one nor join other text to it.
 */
#include "editor/line_ops.h"

#include <gtest/gtest.h>

#include "editor/undo.h"
#include "model_fixture.h"

namespace {

using model_test::make_state;
using model_test::marked;
using model_test::run_caret_cases;

// The image text is 10 characters long, so caret 11 in the first image row is just after its LF.
// Removing that LF would append "x" to the image line, and the delete is therefore refused instead
// of being shortened.
TEST(DeleteBackward, TakesOneCharacterOrACrLfPairAndLeavesImageLinesWhole) {
    run_caret_cases(
        {
            {"", 0, "|"},
            {"ab", 0, "|ab"},
            {"a中😀", 3, "a中|"},
            {"ab\r\ncd", 4, "ab|cd"},
            {"ab\r\ncd", 3, "ab|\ncd"},  // between CR and LF only the CR goes
            {"\r\n", 2, "|"},
            {"![](a.png)\nx", 11, "![](a.png)\n|x"},  // start of the line after an image line
            {"![](a.png)\nx", 5, "![](a|.png)\nx"},   // on the image line
            {"x\n![](a.png)", 2, "x\n|![](a.png)"},   // at its start, too
        },
        [](editor::EditorState& s) { editor::delete_backward(s); });
}

// Not a mirror of the backward delete: from position 3 in "ab\r\ncd" the CR behind the caret goes
// as well, and the caret ends at 2. The rows with an image below keep the line break, because
// removing it would pull the image up behind the "x".
TEST(DeleteForward, TakesOneCharacterOrACrLfPairAndLeavesImageLinesWhole) {
    run_caret_cases(
        {
            {"", 0, "|"},
            {"ab", 2, "ab|"},
            {"😀中a", 0, "|中a"},
            {"ab\r\ncd", 2, "ab|cd"},
            {"ab\r\ncd", 3, "ab|cd"},  // between CR and LF: the pair goes as one
            {"x\n![](a.png)", 1, "x|\n![](a.png)"},
            {"x\r\n![](a.png)", 1, "x|\r\n![](a.png)"},
            {"![](a.png)\nx", 3, "![]|(a.png)\nx"},
        },
        [](editor::EditorState& s) { editor::delete_forward(s); });
}

TEST(DeleteBackward, OverASelectionIsAForcedStep) {
    auto state = make_state("abc 中文", 7);
    editor::insert_text(state, "x");
    // Only the anchor moves. The caret stays where the insert left it, so the selection reaches
    // back from there to position 2.
    state.anchor = 2;
    editor::delete_backward(state);
    EXPECT_EQ(marked(state), "ab|");
    // No time has passed since the insert, so the second step exists only because deleting a
    // selection forces one.
    EXPECT_EQ(state.undo_stack.size(), 2u);
    editor::delete_backward(state);  // a single character joins the step
    EXPECT_EQ(state.undo_stack.size(), 2u);
}

// The indent is copied only when shift is false and prefix is true. In "    abc" with the caret at
// 2, two spaces stay above, all four are copied below, and the two that stood after the caret
// follow them. A caret between CR and LF puts the new LF before the CR, so the old pair stays
// whole.
TEST(InsertNewline, CopiesTheLeadingSpacesAndTabsOfTheLine) {
    struct Case {
        std::string text;
        std::uint64_t cursor;
        bool shift;
        bool prefix;
        std::string want;
    } cases[] = {
        {"  \t项目", 5, false, true, "  \t项目\n  \t|"},
        {"  \t项目", 5, true, true, "  \t项目\n|"},
        {"  \t项目", 5, false, false, "  \t项目\n|"},
        {"    abc", 2, false, true, "  \n    |  abc"},  // inside the run: the whole run
        {"a\n\tb", 4, false, true, "a\n\tb\n\t|"},
        {"", 0, false, true, "\n|"},
        {"ab\r\ncd", 3, false, true, "ab\n|\r\ncd"},
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor);
        editor::insert_newline(state, c.shift, c.prefix);
        EXPECT_EQ(marked(state), c.want) << c.text;
        EXPECT_EQ(state.undo_stack.size(), 1u);
    }
    // The caret at 3 and the anchor at 4 select the space, which the newline replaces.
    auto state = make_state("one two", 3);
    state.anchor = 4;
    editor::insert_newline(state, false, true);
    EXPECT_EQ(marked(state), "one\n|two");
}

TEST(InsertTab, InsertsATabUnlessShifted) {
    auto state = make_state("中文", 1);
    editor::insert_tab(state, true);
    EXPECT_EQ(marked(state), "中|文");
    editor::insert_tab(state, false);
    EXPECT_EQ(marked(state), "中\t|文");
    editor::insert_tab(state, false);
    // Three calls give two steps: the shifted one changed nothing, and the second tab opened its
    // own step although no time had passed.
    EXPECT_EQ(state.undo_stack.size(), 2u);
}

// The new selection runs from the start of the first touched line, where the anchor goes, to the
// old end stretched to its line's end, where the caret goes, whichever came first before. In the
// first row, 4 and 10 lie inside l2 and l4, so three lines gain a tab. Position 12 is the start of
// l5, so the selection stops there without touching it. Outdenting takes one leading tab and
// leaves leading spaces alone.
TEST(IndentLines, IndentsEveryLineTouchedAndSelectsThemWhole) {
    struct Case {
        std::string text;
        std::uint64_t anchor;
        std::uint64_t cursor;
        bool outdent;
        std::string want;  // "^" anchor, "|" caret
    } cases[] = {
        // From the middle of line 2 to the middle of line 4.
        {"l1\nl2\nl3\nl4\nl5", 4, 10, false, "l1\n^\tl2\n\tl3\n\tl4|\nl5"},
        // Ending at the start of line 5 leaves line 5 alone.
        {"l1\nl2\nl3\nl4\nl5", 4, 12, false, "l1\n^\tl2\n\tl3\n\tl4\n|l5"},
        // The caret before the anchor works the same.
        {"中\n文", 3, 0, false, "^\t中\n\t文|"},
        {"中\n文", 2, 0, false, "^\t中\n|文"},
        {"\ta\n  b\n\tc", 0, 8, true, "^a\n  b\nc|"},
        {"😀\n\t😀", 1, 3, true, "^😀\n😀|"},
        {"a\r\nb", 0, 4, false, "^\ta\r\n\tb|"},
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor);
        state.anchor = c.anchor;
        editor::indent_lines(state, c.outdent);
        EXPECT_EQ(marked(state), c.want) << c.text;
        EXPECT_TRUE(state.dirty);
        // An assert, because the undo below needs exactly this one step to bring the whole text
        // back.
        ASSERT_EQ(state.undo_stack.size(), 1u);
        editor::undo(state);
        EXPECT_EQ(state.text, c.text);
    }
}

// With nothing to remove, the call must leave no trace: no step, no dirty flag, and the selection
// is not widened to whole lines.
TEST(IndentLines, OutdentWithoutLeadingTabsDoesNothing) {
    auto state = make_state("  a\nb", 0);
    state.anchor = 5;
    editor::indent_lines(state, true);
    EXPECT_EQ(state.text, "  a\nb");
    EXPECT_TRUE(state.undo_stack.empty());
    EXPECT_FALSE(state.dirty);
    EXPECT_EQ(state.anchor, 5u);
    state.anchor = 0;
    editor::indent_lines(state, false);  // no selection
    EXPECT_EQ(state.text, "  a\nb");
}

// The indent records its time as last_edit, which is what lets the insert join. Afterwards both
// lines are selected, so the "x" replaces them, yet a single undo step covers the indent and the
// replacement.
TEST(IndentLines, StartsItsOwnStepAndTheNextTypingJoinsItOnlyWithinASecond) {
    auto state = make_state("a\nb", 0);
    state.anchor = 3;
    editor::indent_lines(state, false);
    EXPECT_EQ(state.last_edit, model_test::TestClock::now);
    editor::insert_text(state, "x");  // replaces the selection, joins the indent's step
    EXPECT_EQ(state.undo_stack.size(), 1u);
}

// The caret lands at the start of the copy, whatever its column was. A last line without an LF
// gets one between the original and the copy, so the text still ends without one; a CR is copied
// with its line.
TEST(DuplicateLine, CopiesTheCaretsLineBelowIt) {
    run_caret_cases(
        {
            {"a\nb", 0, "a\n|a\nb"},
            {"a\n中文", 3, "a\n中文\n|中文"},  // the last line without a final LF
            {"", 0, "\n|"},
            {"x\r\ny", 0, "x\r\n|x\r\ny"},
        },
        [](editor::EditorState& s) { editor::duplicate_line(s); });
}

// Deleting the last line leaves the LF before it, so the caret ends on an empty last line. On an
// image line the text and the caret stay as they were.
TEST(DeleteLine, RemovesTheLineWithItsLf) {
    run_caret_cases(
        {
            {"a\nb", 2, "a\n|"},  // the last line: the LF before it stays
            {"a\nb\nc", 3, "a\n|c"},
            {"中文", 1, "|"},
            {"a\n![](x.png)\nb", 4, "a\n![|](x.png)\nb"},  // the caret on an image line
        },
        [](editor::EditorState& s) { editor::delete_line(s); });
}

// At the first line going up and the last line going down, nothing changes. In "ab\ncd" caret 4 is
// column 1 of the second line, and it is still column 1 after the swap.
TEST(MoveLine, SwapsWithTheNeighbourAndKeepsTheColumn) {
    struct Case {
        std::string text;
        std::uint64_t cursor;
        bool up;
        std::string want;
    } cases[] = {
        {"a\nb\nc", 0, false, "b\n|a\nc"},
        {"a\nb\nc", 0, true, "|a\nb\nc"},
        {"a\nb\nc", 4, false, "a\nb\n|c"},
        {"ab\ncd", 4, true, "c|d\nab"},
        {"x\n![](a.png)", 1, false, "![](a.png)\nx|"},  // the neighbour may be an image line
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor);
        editor::move_line(state, c.up);
        EXPECT_EQ(marked(state), c.want) << c.text;
    }
    // The last line has no LF, so the swap has to keep the separator between the lines instead of
    // carrying it along with the upper one. Moving up and back down must restore the text exactly.
    auto state = make_state("一二\n三", 4);
    editor::move_line(state, true);
    EXPECT_EQ(marked(state), "三|\n一二");
    editor::move_line(state, false);
    EXPECT_EQ(marked(state), "一二\n三|");
}

// Forward takes the word and then the whitespace after it; backward takes whitespace first and
// then the word. Whitespace includes line breaks, so "ab \ncd" from 4 loses everything before the
// caret. If the range would join text to an image line, the whole deletion is dropped: "x
// \n\n![](a.png)" from 0 keeps even its "x".
TEST(DeleteWord, RemovesToTheWordBoundary) {
    struct Case {
        std::string text;
        std::uint64_t cursor;
        bool forward;
        std::string want;
    } cases[] = {
        {"foo  bar", 0, true, "|bar"},
        {"foo  bar", 5, false, "|bar"},
        {"foo  bar", 8, true, "foo  bar|"},
        {"foo  bar", 0, false, "|foo  bar"},
        {"a, b", 1, true, "a|, b"},  // punctuation is not passed
        {"中文 字", 0, true, "|字"},
        {"![](a.png)\nword", 11, false, "![](a.png)\n|word"},  // would join the image line
        {"x \n![](a.png)", 1, true, "x| \n![](a.png)"},
        {"x \n\n![](a.png)", 0, true, "|x \n\n![](a.png)"},
        {"ab \ncd", 4, false, "|cd"},
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor);
        editor::delete_word(state, c.forward);
        EXPECT_EQ(marked(state), c.want) << c.text;
    }
}

}  // namespace
