/*
 * Checks the search state that sits beside the text: the query, the replacement, the list of
 * matches and the index of the current one. Setting a query fills the list while the bar is open,
 * stepping moves the index and the caret, and replacing edits the text and then searches again.
 * The tests often change one of these fields directly or edit the text in between, since the list
 * can be older than the text. Ranges count characters and exclude their end.
 */
#include "editor/search.h"

#include <gtest/gtest.h>

#include "editor/undo.h"
#include "model_fixture.h"

namespace {

using editor::CharRange;
using model_test::make_state;

// Case matters: of the three words in the first row only the last fits. The scan resumes where a
// match ended, so "aaa" holds "aa" once. In "😀x😀x" the match is {1, 3} because each emoji counts
// as one character, and an empty query matches nothing.
TEST(FindAll, MatchesExactlyWithoutOverlapAndCountsCharacters) {
    struct Case {
        std::string text;
        std::string query;
        std::vector<CharRange> want;
    } cases[] = {
        {"ab AB Ab", "Ab", {{6, 8}}},
        {"aaaa", "aa", {{0, 2}, {2, 4}}},
        {"aaa", "aa", {{0, 2}}},
        {"中文中文", "文", {{1, 2}, {3, 4}}},
        {"😀x😀x", "x😀", {{1, 3}}},
        {"a\r\nb\r\n", "\r\n", {{1, 3}, {4, 6}}},
        {"", "a", {}},
        {"abc", "abcd", {}},
        {"abc", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor::find_all(c.text, c.query), c.want) << c.text << " / " << c.query;
}

TEST(FindQuery, MatchesOnlyWhileTheBarIsOpen) {
    auto state = make_state("x 中 x 中", 0);
    editor::set_find_query(state, "中");
    EXPECT_TRUE(state.search.matches.empty());
    state.search.find_open = true;
    // Set away from 0 so that the reset by the next call can be seen.
    state.search.current_match = 1;
    editor::set_find_query(state, "中");
    EXPECT_EQ(state.search.matches, (std::vector<CharRange>{{2, 3}, {6, 7}}));
    EXPECT_EQ(state.search.current_match, 0u);
    EXPECT_EQ(state.cursor, 0u);  // the caret does not move
    editor::set_find_query(state, "");
    EXPECT_TRUE(state.search.matches.empty());
}

// The matches start at 0, 2 and 4. Each step moves the index first and then puts caret, anchor and
// scroll target at the start of that match, so no selection is left. Going forward from index 2
// gives 0, and going back from 0 gives 2.
TEST(StepMatch, WrapsAroundBothWays) {
    auto state = make_state("a-a-a", 0);
    state.search.find_open = true;
    editor::set_find_query(state, "a");
    struct Step {
        bool forward;
        std::uint64_t index;
        std::uint64_t cursor;
    } steps[] = {{true, 1, 2}, {true, 2, 4}, {true, 0, 0}, {false, 2, 4}, {false, 1, 2}};
    for (const auto& s : steps) {
        editor::step_match(state, s.forward);
        EXPECT_EQ(state.search.current_match, s.index);
        EXPECT_EQ(state.cursor, s.cursor);
        EXPECT_EQ(state.anchor, s.cursor);
        EXPECT_EQ(state.scroll_to_char, s.cursor);
    }
    editor::set_find_query(state, "-a-");  // one match: both ways stay on it
    editor::step_match(state, true);
    EXPECT_EQ(state.search.current_match, 0u);
    editor::step_match(state, false);
    EXPECT_EQ(state.search.current_match, 0u);
    EXPECT_EQ(state.cursor, 1u);

    editor::set_find_query(state, "zzz");
    state.cursor = state.anchor = 3;
    editor::step_match(state, true);  // no matches: nothing
    EXPECT_EQ(state.cursor, 3u);
}

// The index is clamped to the last match: 2 becomes 1 when two matches remain, and 0 when none do.
TEST(RefreshMatches, KeepsTheIndexWithinTheMatches) {
    auto state = make_state("ab ab ab", 0);
    state.search.find_open = true;
    editor::set_find_query(state, "ab");
    state.search.current_match = 2;
    editor::commit_text(state, "ab ab", 0, true);
    editor::refresh_matches(state);
    EXPECT_EQ(state.search.matches.size(), 2u);
    EXPECT_EQ(state.search.current_match, 1u);
    editor::commit_text(state, "x", 0, true);
    editor::refresh_matches(state);
    EXPECT_EQ(state.search.current_match, 0u);
}

// The character at 6 becomes three, which moves the last match from 12 to 14. The replaced match
// has left the list, so the unchanged index 1 now names the one at 14, and the caret goes there.
TEST(ReplaceCurrent, ReplacesAndMovesToTheMatchNowAtThatIndex) {
    auto state = make_state("猫 dog 猫 dog 猫", 0);
    state.search.find_open = true;
    editor::set_find_query(state, "猫");
    editor::set_replacement(state, "cat");
    state.search.current_match = 1;
    editor::replace_current(state);
    EXPECT_EQ(state.text, "猫 dog cat dog 猫");
    EXPECT_EQ(state.search.matches, (std::vector<CharRange>{{0, 1}, {14, 15}}));
    EXPECT_EQ(state.search.current_match, 1u);
    EXPECT_EQ(state.cursor, 14u);
    EXPECT_EQ(state.scroll_to_char, 14u);
    EXPECT_EQ(state.undo_stack.size(), 1u);
    // This call replaces the match at 14 and leaves only the one at 0, so the index drops to 0 and
    // the next call takes that. Each replacement is its own undo step, although the clock does not
    // move.
    editor::replace_current(state);
    editor::replace_current(state);
    EXPECT_EQ(state.text, "cat dog cat dog cat");
    EXPECT_TRUE(state.search.matches.empty());
    EXPECT_EQ(state.search.current_match, 0u);
    EXPECT_EQ(state.undo_stack.size(), 3u);
}

TEST(ReplaceCurrent, DoesNothingWhenTheIndexIsPastTheOccurrences) {
    auto state = make_state("a a a", 0);
    state.search.find_open = true;
    editor::set_find_query(state, "a");
    editor::set_replacement(state, "b");
    state.search.current_match = 2;
    editor::commit_text(state, "a", 0, true);  // edited since the search
    // Cleared after the edit, so that a true flag below could only come from replace_current.
    state.dirty = false;
    editor::replace_current(state);
    EXPECT_EQ(state.text, "a");
    EXPECT_FALSE(state.dirty);

    auto closed = make_state("a a", 0);
    editor::set_find_query(closed, "a");
    editor::set_replacement(closed, "bb");
    // With the bar closed, setting the query left the list empty, so a match is put in by hand.
    // After the replacement there is no next match to move to, and the caret stays behind the
    // inserted "bb", at 2.
    closed.search.matches = {{0, 1}};
    editor::replace_current(closed);  // with the bar closed the matches go
    EXPECT_EQ(closed.text, "bb a");
    EXPECT_EQ(closed.cursor, 2u);
    EXPECT_TRUE(closed.search.matches.empty());
}

// The caret keeps its number, not its place in the text: 7 is clamped to 2 when only two
// characters remain, and 1 stays 1 in the second half. A single undo brings back all three
// occurrences.
TEST(ReplaceAll, IsOneUndoStepAndKeepsTheCaretIndex) {
    auto state = make_state("ab中ab中ab", 7);
    state.search.find_open = true;
    editor::set_find_query(state, "ab");
    editor::set_replacement(state, "");
    editor::replace_all(state);
    EXPECT_EQ(state.text, "中中");
    EXPECT_EQ(state.cursor, 2u);  // the new end: the text got shorter
    EXPECT_TRUE(state.search.matches.empty());
    EXPECT_EQ(state.scroll_to_char, std::nullopt);
    editor::undo(state);
    EXPECT_EQ(state.text, "ab中ab中ab");

    editor::set_find_query(state, "a");
    // Inserted text is not searched during the replacement, or this would never end. Three matches
    // become six only in the search that follows.
    editor::set_replacement(state, "aa");  // replacing with a text holding the query
    state.cursor = state.anchor = 1;
    editor::replace_all(state);
    EXPECT_EQ(state.text, "aab中aab中aab");
    EXPECT_EQ(state.cursor, 1u);
    EXPECT_EQ(state.search.matches.size(), 6u);
    EXPECT_EQ(state.search.current_match, 0u);

    const std::size_t steps = state.undo_stack.size();
    state.dirty = false;
    editor::set_find_query(state, "none");
    // Without an occurrence there must be no commit, hence no new step and no dirty flag.
    editor::replace_all(state);
    EXPECT_EQ(state.undo_stack.size(), steps);
    EXPECT_FALSE(state.dirty);
}

TEST(CloseFind, DropsTheMatchesAndKeepsTheQueryAndReplacement) {
    auto state = make_state("猫 a 猫", 0);
    state.search.find_open = true;
    editor::set_find_query(state, "猫");
    editor::set_replacement(state, "狗");
    editor::step_match(state, true);
    ASSERT_EQ(state.search.current_match, 1u);
    editor::close_find(state.search);
    EXPECT_TRUE(state.search.matches.empty());
    EXPECT_EQ(state.search.current_match, 0u);
    EXPECT_FALSE(state.search.find_open);
    EXPECT_EQ(state.search.find_query, "猫");
    EXPECT_EQ(state.search.replacement, "狗");
    // find_open is still false here, so refresh_matches does not depend on it; the check for an
    // open bar belongs to set_find_query.
    editor::refresh_matches(state);  // a reopened bar finds them again
    EXPECT_EQ(state.search.matches, (std::vector<CharRange>{{0, 1}, {4, 5}}));
}

}  // namespace
