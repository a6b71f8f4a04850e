/*
 * Rewrites the text around the selection or at the start of the caret's line to switch mark-up on
 * or off. Positions are in characters and clamped to the text first, and each call makes at most
 * one commit.
 */
#include "editor/format_ops.h"

#include <algorithm>
#include <string>

#include "editor/undo.h"

namespace editor {

void toggle_marker(EditorState& state, std::string_view marker) {
    const std::uint64_t k = count_chars(marker);
    if (k == 0) return;
    Positions text = positions(state);
    const std::uint64_t t = text.count();
    const std::uint64_t s0 = std::min({state.cursor, state.anchor, t});
    const std::uint64_t s1 = std::min(std::max(state.cursor, state.anchor), t);
    // The length tests come first so that s0 - k cannot wrap below zero. In "**ab**" with "ab"
    // selected (2 to 4), characters 0 to 6 become "ab" and the selection moves to 0 to 2.
    if (s0 >= k && s1 + k <= t && text.slice(s0 - k, s0) == marker && text.slice(s1, s1 + k) == marker) {
        // Copied, because the slice views the text that the commit is about to change.
        std::string inner(text.slice(s0, s1));
        commit_replace(state, s0 - k, s1 + k, inner, s1 - k, true);
        const std::uint64_t n = char_count(state);
        state.anchor = std::min(s0 - k, n);
        state.cursor = std::min(s1 - k, n);
        return;
    }
    const bool selected = s0 != s1;
    std::string wrapped(marker);
    wrapped.append(text.slice(s0, s1)).append(marker);
    // Without a selection the caret stays at s0 + k, between the two markers.
    commit_replace(state, s0, s1, wrapped, s0 + k, true);
    if (selected) {
        const std::uint64_t n = char_count(state);
        state.anchor = std::min(s0 + k, n);
        state.cursor = std::min(s1 + k, n);
    }
}

void toggle_heading(EditorState& state, int level) {
    const int wanted = level <= 0 ? 1 : std::min(level, 6);
    Positions text = positions(state);
    const std::uint64_t p = std::min(state.cursor, text.count());
    const std::uint64_t start = text.line_start(p);
    // Runs to the end of the text, but a line feed ends the run of '#' like any other character.
    const std::string_view line = text.text().substr(text.byte(start));
    const std::size_t other = line.find_first_not_of('#');
    const std::size_t hashes = other == std::string_view::npos ? line.size() : other;
    const std::uint64_t e = std::min<std::uint64_t>(hashes, 6);
    const std::uint64_t f = e + (e < line.size() && line[e] == ' ' ? 1 : 0);
    const std::string prefix = static_cast<std::uint64_t>(wanted) == e ? "" : std::string(wanted, '#') + " ";
    // A caret behind the old prefix keeps its place in the words; one inside it goes to the end of
    // the new prefix. In "## Title" with the caret at 5, level 3 gives 5 + 4 - 3 = 6.
    const std::uint64_t cursor = p - start > f ? p + prefix.size() - f : start + prefix.size();
    commit_replace(state, start, start + f, prefix, cursor, true);
}

}  // namespace editor
