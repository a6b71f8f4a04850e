#include "editor/undo.h"

#include <array>
#include <random>

#include <gtest/gtest.h>

#include "editor/image_refs.h"
#include "model_fixture.h"

namespace {

using namespace std::chrono_literals;
using editor::commit_text;
using model_test::make_state;
using model_test::TestClock;

TEST(Commit, StartsAStepOnlyAfterMoreThanOneSecond) {
    struct Case {
        std::chrono::nanoseconds gap;
        bool new_step;
    } cases[] = {
        {0ns, false}, {400ms, false}, {1s, false}, {1s + 1ns, true}, {1001ms, true}, {2s, true}, {-5s, false},
    };
    for (const auto& c : cases) {
        auto state = make_state("", 0);
        commit_text(state, "a", 1, false);  // the first commit after loading always starts one
        ASSERT_EQ(state.undo_stack.size(), 1u);
        TestClock::advance(c.gap);
        commit_text(state, "ab", 2, false);
        EXPECT_EQ(state.undo_stack.size(), c.new_step ? 2u : 1u) << c.gap.count();
        EXPECT_EQ(state.last_edit, TestClock::now);
        TestClock::advance(10s);
    }
}

TEST(Commit, TypingInOneBurstIsOneUndoStep) {
    auto state = make_state("x", 1);
    editor::insert_text(state, "a");
    TestClock::advance(400ms);
    editor::insert_text(state, "中");
    TestClock::advance(1s);  // exactly one second still joins
    editor::insert_text(state, "😀");
    TestClock::advance(1001ms);
    editor::insert_text(state, "b");
    EXPECT_EQ(state.text, "xa中😀b");
    editor::undo(state);
    EXPECT_EQ(state.text, "xa中😀");
    EXPECT_EQ(state.cursor, 4u);
    editor::undo(state);
    EXPECT_EQ(state.text, "x");
    EXPECT_EQ(state.cursor, 1u);
}

TEST(Commit, ForcedStepsStartEvenWithinASecond) {
    auto state = make_state("", 0);
    commit_text(state, "a", 1, false);
    commit_text(state, "ab", 2, true);
    commit_text(state, "abc", 3, false);
    EXPECT_EQ(state.undo_stack.size(), 2u);
}

TEST(Commit, EqualTextChangesNothing) {
    auto state = make_state("same 中文", 2);
    state.anchor = 4;
    commit_text(state, "same 中文", 7, true);
    editor::commit_replace(state, 1, 3, "am", 0, true);
    EXPECT_EQ(state.cursor, 2u);
    EXPECT_EQ(state.anchor, 4u);
    EXPECT_FALSE(state.dirty);
    EXPECT_TRUE(state.undo_stack.empty());
    EXPECT_FALSE(state.last_edit.has_value());
}

TEST(Commit, SetsFlagsClampsTheCaretAndForgetsColumnAndHighlight) {
    auto state = make_state("abc", 0);
    state.sticky_x = 40;
    state.search.hit_highlight = editor::CharRange{0, 1};
    state.relayout = false;
    TestClock::advance(3s);
    commit_text(state, "中文", 99, false);
    EXPECT_EQ(state.cursor, 2u);
    EXPECT_EQ(state.anchor, 2u);
    EXPECT_TRUE(state.dirty);
    EXPECT_TRUE(state.relayout);
    EXPECT_EQ(state.last_modified, TestClock::now);
    EXPECT_FALSE(state.sticky_x);
    EXPECT_FALSE(state.search.hit_highlight);
    ASSERT_EQ(state.undo_stack.size(), 1u);
    EXPECT_EQ(state.undo_stack[0].text, "abc");
    EXPECT_EQ(state.undo_stack[0].cursor, 0u);
}

TEST(Undo, KeepsAtMostTwoHundredSteps) {
    auto state = make_state("", 0);
    std::string text;
    for (int i = 0; i < 205; ++i) {
        text += "x";
        commit_text(state, text, text.size(), true);
    }
    EXPECT_EQ(state.undo_stack.size(), editor::kUndoLimit);
    for (int i = 0; i < 200; ++i) editor::undo(state);
    EXPECT_EQ(state.text, std::string(5, 'x'));  // the five oldest steps are gone
    editor::undo(state);
    EXPECT_EQ(state.text, std::string(5, 'x'));
    EXPECT_EQ(state.redo_stack.size(), 200u);
}

TEST(Undo, RedoWalksForwardAndACommitAfterUndoDropsIt) {
    auto state = make_state("", 0);
    commit_text(state, "一", 1, true);
    commit_text(state, "一二", 2, true);
    commit_text(state, "一二😀", 3, true);
    for (int i = 0; i < 3; ++i) editor::undo(state);
    EXPECT_EQ(state.text, "");
    for (int i = 0; i < 3; ++i) editor::redo(state);
    EXPECT_EQ(state.text, "一二😀");
    EXPECT_EQ(state.cursor, 3u);
    editor::redo(state);  // nothing left
    EXPECT_EQ(state.text, "一二😀");

    editor::undo(state);
    EXPECT_FALSE(state.last_edit.has_value());
    EXPECT_EQ(state.redo_stack.size(), 1u);
    commit_text(state, "一二!", 3, false);  // starts a step, though not forced
    EXPECT_TRUE(state.redo_stack.empty());
    editor::undo(state);
    EXPECT_EQ(state.text, "一二");
}

TEST(Undo, DoesNothingAfterLoading) {
    auto state = make_state("loaded", 6);
    state.dirty = false;
    editor::undo(state);
    editor::redo(state);
    EXPECT_EQ(state.text, "loaded");
    EXPECT_FALSE(state.dirty);
}

TEST(Undo, MarksDirtyAndKeepsSearchAndReferences) {
    auto state = make_state("a", 1);
    commit_text(state, "a ![](p.png)", 12, true);
    state.dirty = false;
    state.sticky_x = 5;
    state.search.matches = {{0, 1}};
    editor::undo(state);
    EXPECT_EQ(state.text, "a");
    EXPECT_TRUE(state.dirty);
    EXPECT_TRUE(state.relayout);
    EXPECT_EQ(state.sticky_x, 5);
    EXPECT_EQ(state.search.matches.size(), 1u);
    EXPECT_EQ(state.image_refs, std::vector<std::string>{"p.png"});
}

TEST(Commit, AppendsImageReferencesInFirstSeenOrder) {
    auto state = make_state("![](a.png)", 0);
    ASSERT_EQ(state.image_refs, std::vector<std::string>{"a.png"});
    commit_text(state, "![](b.png) ![](a.png)", 0, true);
    commit_text(state, "nothing", 0, true);
    commit_text(state, "![](c.png)\n![]( b.png )", 0, true);
    EXPECT_EQ(state.image_refs, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
}

TEST(Commit, TellsTheLayoutWhichBytesChanged) {
    static std::vector<std::array<std::size_t, 3>> seen;
    seen.clear();
    auto state = make_state("abc", 0);
    state.on_text_change = [](editor::EditorState&, std::size_t start, std::size_t old_end,
                              std::size_t new_end) {
        seen.push_back({start, old_end, new_end});
    };
    editor::commit_replace(state, 1, 2, "中", 2, false);  // a中c
    commit_text(state, "a中c😀", 4, false);
    editor::undo(state);  // both commits were one step: back to abc
    editor::load_text(state, "xy");
    const std::vector<std::array<std::size_t, 3>> want = {{1, 2, 4}, {5, 5, 9}, {1, 9, 3}, {0, 3, 2}};
    EXPECT_EQ(seen, want);
}

// Edits made one after another through both commit forms keep the cached
// positions and the reference index equal to what a fresh scan finds.
TEST(Commit, RandomEditsKeepTheIndexEqualToAFreshScan) {
    const char* pieces[] = {"a", "中", "😀", "\r\n", "\n", "![", "](", ")", "]", "x.png", " ", "!"};
    std::mt19937 rng(11);
    auto state = make_state("![](start.png) 中文\r\n", 3);
    std::vector<std::string> seen = state.image_refs;
    for (int i = 0; i < 1500; ++i) {
        const std::uint64_t n = editor::char_count(state.text);
        const std::uint64_t a = rng() % (n + 1);
        const std::uint64_t b = std::min<std::uint64_t>(n, a + rng() % 4);
        std::string ins;
        for (unsigned k = rng() % 3; k > 0; --k) ins += pieces[rng() % 12];
        if (i % 3 == 0) {
            std::string whole = state.text;
            const std::size_t ba = editor::byte_offset(whole, a), bb = editor::byte_offset(whole, b);
            whole.replace(ba, bb - ba, ins);
            commit_text(state, std::move(whole), a, i % 2 == 0);
        } else {
            editor::commit_replace(state, a, b, ins, a, i % 2 == 0);
        }
        for (const auto& ref : editor::image_refs_of(state.text)) {
            if (std::find(seen.begin(), seen.end(), ref) == seen.end()) seen.push_back(ref);
        }
        if (i % 50 == 7) editor::undo(state);
        ASSERT_EQ(editor::char_count(state), editor::char_count(state.text)) << i;
        const std::uint64_t probe = rng() % (editor::char_count(state.text) + 1);
        ASSERT_EQ(editor::positions(state).byte(probe), editor::byte_offset(state.text, probe)) << i;
        editor::ImageRefIndex fresh;
        fresh.rebuild(state.text);
        ASSERT_EQ(state.index.refs.bangs, fresh.bangs) << i;
        ASSERT_EQ(state.index.refs.closes, fresh.closes) << i;
        ASSERT_EQ(state.index.refs.parens, fresh.parens) << i;
        ASSERT_EQ(state.image_refs, seen) << i;
    }
    EXPECT_GT(seen.size(), 5u);  // the edits did make and break references
}

}  // namespace
