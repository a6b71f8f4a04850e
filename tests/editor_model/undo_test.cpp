/*
 * Checks how edits become undo steps and how undo and redo give texts back. Commits join the
 * latest step while they follow each other within a second, unless a step is forced or an undo
 * came in between. The first tests fix these rules and their side effects one at a time, with the
 * test clock moved by hand. The later ones run long random edits and compare the state with a
 * fresh scan of the text, or with a simple model that stores whole texts. The last test bounds the
 * memory the steps take.
 */
#include "editor/undo.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "editor/image_refs.h"
#include "editor/line_ops.h"
#include "model_fixture.h"

namespace {

using namespace std::chrono_literals;
using editor::commit_text;
using model_test::make_state;
using model_test::TestClock;

// The limit itself still joins: 1s does, one nanosecond more does not. A clock that went
// backwards, as in the -5s row, joins too.
TEST(Commit, StartsAStepOnlyAfterMoreThanOneSecond) {
    struct Case {
        std::chrono::nanoseconds gap;
        bool new_step;
    } cases[] = {
        {0ns, false}, {400ms, false}, {1s, false}, {1s + 1ns, true}, {1001ms, true}, {2s, true}, {-5s, false},
    };
    for (const auto& c : cases) {
        // The clock is shared and keeps running from case to case, but a new state has no last
        // edit, so no case depends on the one before it.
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

// The second is measured from the previous edit, not from the start of the step: the emoji comes
// 1.4 s after the "a" and still joins. The "b" comes 1001 ms after the emoji and opens the second
// step. The first undo therefore removes only the "b", and the next one removes all three
// characters before it.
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

// Only the second commit opens a step here. The third is not forced and joins it, so forcing
// affects the start of a step and does not close it.
TEST(Commit, ForcedStepsStartEvenWithinASecond) {
    auto state = make_state("", 0);
    commit_text(state, "a", 1, false);
    commit_text(state, "ab", 2, true);
    commit_text(state, "abc", 3, false);
    EXPECT_EQ(state.undo_stack.size(), 2u);
}

// Neither the forced flag nor the different caret counts when the text stays equal; the second
// call replaces "am" with "am". The time of the last edit stays unset too, so the next real commit
// still starts a step.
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

// The requested caret 99 becomes 2, the length of the new text. The step keeps what was there
// before the commit, text and caret, because that is what undo has to restore.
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
    EXPECT_EQ(editor::undo_step_text(state, 0), "abc");
    EXPECT_EQ(state.undo_stack[0].cursor, 0u);
}

// Step i holds the text before commit i, which is i characters long. Dropping steps 0 to 4 leaves
// "xxxxx" as the oldest text that can be reached, and an undo beyond it does nothing.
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
    // Undo clears the time of the last edit. The next commit therefore opens its own step even
    // though no time has passed, and the undo after it returns to "一二" and not further back.
    EXPECT_FALSE(state.last_edit.has_value());
    EXPECT_EQ(state.redo_stack.size(), 1u);
    commit_text(state, "一二!", 3, false);  // starts a step, though not forced
    EXPECT_TRUE(state.redo_stack.empty());
    editor::undo(state);
    EXPECT_EQ(state.text, "一二");
}

TEST(Undo, DoesNothingAfterLoading) {
    auto state = make_state("loaded", 6);
    // Cleared first, so that the check below shows that undo and redo on empty stacks do not set
    // it.
    state.dirty = false;
    editor::undo(state);
    editor::redo(state);
    EXPECT_EQ(state.text, "loaded");
    EXPECT_FALSE(state.dirty);
}

// Unlike a commit, undo leaves the sticky column alone. The matches also stay as they were, so the
// caller has to refresh them, and image_refs keeps "p.png" although the restored text no longer
// mentions it.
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

// The list only grows: a reference that leaves the text stays listed, one seen again is not added
// twice, and the spaces around "b.png" are not part of the name.
TEST(Commit, AppendsImageReferencesInFirstSeenOrder) {
    auto state = make_state("![](a.png)", 0);
    ASSERT_EQ(state.image_refs, std::vector<std::string>{"a.png"});
    commit_text(state, "![](b.png) ![](a.png)", 0, true);
    commit_text(state, "nothing", 0, true);
    commit_text(state, "![](c.png)\n![]( b.png )", 0, true);
    EXPECT_EQ(state.image_refs, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
}

TEST(Commit, TellsTheLayoutWhichBytesChanged) {
    // Static, so that the lambda below can use it without a capture. It outlives the test body,
    // hence the clear before use.
    static std::vector<std::array<std::size_t, 3>> seen;
    seen.clear();
    auto state = make_state("abc", 0);
    state.on_text_change = [](editor::EditorState&, std::size_t start, std::size_t old_end,
                              std::size_t new_end) {
        seen.push_back({start, old_end, new_end});
    };
    // Offsets are in bytes: "b" covers 1 to 2 and the three-byte character replacing it ends at 4.
    // The text is then 5 bytes long, so the four-byte emoji is reported as 5, 5, 9.
    editor::commit_replace(state, 1, 2, "中", 2, false);  // a中c
    commit_text(state, "a中c😀", 4, false);
    // Both edits are reported as one change: bytes 1 to 9 of the old text become bytes 1 to 3 of
    // "abc". The load that follows reports the whole text as replaced, 3 bytes by 2.
    editor::undo(state);  // both commits were one step: back to abc
    editor::load_text(state, "xy");
    const std::vector<std::array<std::size_t, 3>> want = {{1, 2, 4}, {5, 5, 9}, {1, 9, 3}, {0, 3, 2}};
    EXPECT_EQ(seen, want);
}

// Edits made one after another through both commit forms keep the cached
// positions and the reference index equal to what a fresh scan finds.
TEST(Commit, RandomEditsKeepTheIndexEqualToAFreshScan) {
    // Most of these are pieces of image syntax, so that random edits complete references and break
    // them again.
    const char* fragments[] = {"a", "中", "😀", "\r\n", "\n", "![", "](", ")", "]", "x.png", " ", "!"};
    std::mt19937 rng(11);
    auto state = make_state("![](start.png) 中文\r\n", 3);
    std::vector<std::string> seen = state.image_refs;
    for (int i = 0; i < 1500; ++i) {
        const std::uint64_t n = editor::char_count(state.text);
        const std::uint64_t a = rng() % (n + 1);
        const std::uint64_t b = std::min<std::uint64_t>(n, a + rng() % 4);
        std::string ins;
        for (unsigned k = rng() % 3; k > 0; --k) ins += fragments[rng() % 12];
        // Every third edit hands over a whole text, and commit_text has to find the changed part
        // itself. The others name the range directly.
        if (i % 3 == 0) {
            std::string whole = state.text;
            const std::size_t ba = editor::byte_offset(whole, a), bb = editor::byte_offset(whole, b);
            whole.replace(ba, bb - ba, ins);
            commit_text(state, std::move(whole), a, i % 2 == 0);
        } else {
            editor::commit_replace(state, a, b, ins, a, i % 2 == 0);
        }
        // Collected before the undo below, which may remove a reference from the text while
        // image_refs must keep it.
        for (const auto& ref : editor::image_refs_of(state.text)) {
            if (std::find(seen.begin(), seen.end(), ref) == seen.end()) seen.push_back(ref);
        }
        if (i % 50 == 7) editor::undo(state);
        ASSERT_EQ(editor::char_count(state), editor::char_count(state.text)) << i;
        // Asks for a random position after each edit, so that a cache entry not adjusted to the
        // edit would show up.
        const std::uint64_t probe = rng() % (editor::char_count(state.text) + 1);
        ASSERT_EQ(editor::positions(state).byte(probe), editor::byte_offset(state.text, probe)) << i;
        // Built from the text alone, as the reference for the index that was updated edit by edit.
        editor::ImageRefIndex fresh;
        fresh.rebuild(state.text);
        ASSERT_EQ(state.index.refs.bangs, fresh.bangs) << i;
        ASSERT_EQ(state.index.refs.closes, fresh.closes) << i;
        ASSERT_EQ(state.index.refs.parens, fresh.parens) << i;
        ASSERT_EQ(state.image_refs, seen) << i;
    }
    EXPECT_GT(seen.size(), 5u);  // the edits did make and break references
}

// The undo model as a plain list of whole texts: what every step must give back.
struct WholeTextModel {
    struct Snapshot {
        std::string text;
        std::uint64_t cursor;
    };
    std::string text;
    std::uint64_t cursor = 0;
    std::vector<Snapshot> undo_stack, redo_stack;
    std::optional<editor::Clock::time_point> last_edit;

    // A new step makes the redo list invalid. Past the limit the oldest step goes, so the list
    // never stays longer than kUndoLimit.
    void push(Snapshot s) {
        undo_stack.push_back(std::move(s));
        if (undo_stack.size() > editor::kUndoLimit) undo_stack.erase(undo_stack.begin());
        redo_stack.clear();
    }
    // Saves text and caret as they were before the edit, and only when a step starts. A joining
    // commit saves nothing, so undo returns to the state before the whole group. The test on now
    // keeps a clock that went backwards from opening a step.
    void commit(std::string new_text, std::uint64_t new_cursor, bool force, editor::Clock::time_point now) {
        if (new_text == text) return;
        if (force || !last_edit || (now >= *last_edit && now - *last_edit > 1s)) push({text, cursor});
        last_edit = now;
        text = std::move(new_text);
        cursor = std::min(new_cursor, editor::char_count(text));
    }
    // An indent always opens a step, whatever the time. The old caret is passed in, and the new
    // one is set by the caller.
    void indented(std::string new_text, std::uint64_t old_cursor, editor::Clock::time_point now) {
        push({text, old_cursor});
        last_edit = now;
        text = std::move(new_text);
    }
    // Serves undo and redo, depending on which list is passed first. The current text goes onto
    // the other list before it is overwritten. That is done without push, which would clear the
    // redo list during a redo.
    void step(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
        if (from.empty()) return;
        Snapshot s = std::move(from.back());
        from.pop_back();
        to.push_back({text, cursor});
        // Compares addresses to tell a redo from an undo; only the undo list is limited here.
        if (&to == &undo_stack && undo_stack.size() > editor::kUndoLimit)
            undo_stack.erase(undo_stack.begin());
        last_edit.reset();
        text = std::move(s.text);
        cursor = s.cursor;
    }
};

// Random edits of every kind, grouped and forced, with undo and redo runs in
// between and more than 200 steps, against the whole-text model.
TEST(Undo, RandomEditsUndoAndRedoGiveWhatWholeTextsGive) {
    // The empty fragment, with an empty range, also produces commits that change nothing; those
    // must leave both sides alone.
    const char* fragments[] = {"a", "中", "😀", "\r\n", "\n", "\t", "xyz", ""};
    std::mt19937 rng(23);
    auto state = make_state("start 中文\nline two\r\nthree", 2);
    WholeTextModel model{state.text, state.cursor, {}, {}, std::nullopt};
    bool reached_limit = false;
    for (int i = 0; i < 4000; ++i) {
        const std::uint64_t n = editor::char_count(state.text);
        // Of the 20 values, 14 are edits, one is an indent, three are undo runs and two are redo
        // runs. On an empty text the indent value falls through to undo.
        const unsigned op = rng() % 20;
        // Gaps of 0.3 s to 1.5 s: some commits join the step before them.
        TestClock::advance(std::chrono::milliseconds(300 + rng() % 1200));
        if (op < 14) {
            const std::uint64_t a = rng() % (n + 1);
            const std::uint64_t b = std::min<std::uint64_t>(n, a + rng() % 5);
            std::string ins;
            for (unsigned k = rng() % 3; k > 0; --k) ins += fragments[rng() % 8];
            const bool force = rng() % 4 == 0;
            std::string whole = state.text;
            const std::size_t ba = editor::byte_offset(whole, a), bb = editor::byte_offset(whole, b);
            whole.replace(ba, bb - ba, ins);
            model.commit(whole, a, force, TestClock::now);
            // Half of the edits use each commit form, while the model gets the same whole text for
            // both.
            if (op < 7)
                editor::commit_replace(state, a, b, ins, a, force);
            else
                commit_text(state, std::move(whole), a, force);
        } else if (op == 14 && n > 0) {
            // Anchor and caret are drawn separately, so selections in both directions and empty
            // ones occur.
            state.anchor = rng() % (n + 1);
            state.cursor = rng() % (n + 1);
            const std::uint64_t old_cursor = state.cursor;
            const std::string before = state.text;
            editor::indent_lines(state, rng() % 2 == 0);
            // An outdent without tabs, or an empty selection, changes nothing and must not add a
            // step to the model either.
            if (state.text != before) model.indented(state.text, old_cursor, TestClock::now);
            // Copied even when the text did not change, because the test itself has just moved the
            // caret.
            model.cursor = state.cursor;
        } else if (op < 18) {
            for (unsigned k = 1 + rng() % 4; k > 0; --k) {
                editor::undo(state);
                model.step(model.undo_stack, model.redo_stack);
            }
        } else {
            for (unsigned k = 1 + rng() % 3; k > 0; --k) {
                editor::redo(state);
                model.step(model.redo_stack, model.undo_stack);
            }
        }
        ASSERT_EQ(state.text, model.text) << i;
        ASSERT_EQ(state.cursor, model.cursor) << i;
        ASSERT_EQ(state.undo_stack.size(), model.undo_stack.size()) << i;
        ASSERT_EQ(state.redo_stack.size(), model.redo_stack.size()) << i;
        reached_limit = reached_limit || model.undo_stack.size() == editor::kUndoLimit;
        ASSERT_EQ(editor::char_count(state), editor::char_count(state.text)) << i;
        ASSERT_EQ(editor::line_feed_count(state), editor::count_line_feeds(state.text)) << i;
        // Samples a step anywhere in the stack, so that texts deep below the top are checked
        // without undoing down to them.
        if (!model.undo_stack.empty() && i % 97 == 0) {
            const std::size_t k = rng() % model.undo_stack.size();
            ASSERT_EQ(editor::undo_step_text(state, k), model.undo_stack[k].text) << i;
            ASSERT_EQ(state.undo_stack[k].cursor, model.undo_stack[k].cursor) << i;
        }
    }
    EXPECT_TRUE(reached_limit);  // the oldest steps were dropped on the way
}

// The steps hold the edits, not the note: 200 steps on a note of 4 MB keep
// a few kilobytes, and undoing them all gives the note back.
TEST(Undo, TwoHundredStepsOnALargeNoteHoldOnlyTheirEdits) {
    std::string note;
    while (note.size() < (4u << 20)) note += "一行文字 and some words\n";
    auto state = make_state(note, 10);
    for (int i = 0; i < 200; ++i) {
        // Consecutive edits lie 7919 characters apart, so the edits are spread over the note and
        // do not touch each other.
        const std::uint64_t at = (static_cast<std::uint64_t>(i) * 7919) % editor::char_count(state);
        if (i % 2 == 0)
            editor::commit_replace(state, at, at, "字", at + 1, true);
        else
            editor::commit_replace(state, at, at + 3, "", at, true);
    }
    // Exactly the limit, so no step has been dropped and the undo run below can reach the original
    // note.
    ASSERT_EQ(state.undo_stack.size(), 200u);
    // Uses the capacity and not the size, so memory reserved but not filled counts too. The bound
    // of 64 KiB leaves about 327 bytes for each of the 200 steps, far below one copy of the note.
    std::size_t held = 0;
    for (const auto& step : state.undo_stack)
        for (const auto& edit : step.edits) held += sizeof edit + edit.bytes.capacity();
    EXPECT_LT(held, 64u << 10);
    for (int i = 0; i < 200; ++i) editor::undo(state);
    EXPECT_EQ(state.text, note);
    for (int i = 0; i < 200; ++i) editor::redo(state);
    EXPECT_NE(state.text, note);
    EXPECT_EQ(state.undo_stack.size(), 200u);
}

}  // namespace
