/*
 * Finds the query in the document's text and turns the byte hits into character ranges, which
 * drive the caret, the scroll position and the replacements. The match list is derived from the
 * text and the query, so it has to be computed again after either changes. Replacements go through
 * the commit functions of the undo code, which record the step, and the text is searched again
 * after that.
 */
#include "editor/search.h"

#include <algorithm>

#include "editor/undo.h"

namespace editor {

namespace {

std::vector<CharRange> matches_of(std::string_view text, std::string_view query) {
    return query.empty() ? std::vector<CharRange>{} : find_all(text, query);
}

// `index` must be below the size of `matches`. The start is clamped because ranges found before an
// edit can lie past the end of a text that has since become shorter.
void go_to_match(EditorState& state, std::uint64_t index) {
    state.search.current_match = index;
    const std::uint64_t start = std::min(state.search.matches[index].start, char_count(state));
    state.cursor = state.anchor = start;
    state.sticky_x.reset();
    state.scroll_to_char = start;
}

}  // namespace

std::vector<CharRange> find_all(std::string_view text, std::string_view query) {
    std::vector<CharRange> out;
    if (query.empty()) return out;
    const std::uint64_t length = count_chars(query);
    std::uint64_t chars = 0;  // characters before `scanned`
    std::size_t scanned = 0;
    for (std::size_t at = text.find(query); at != std::string_view::npos;
         at = text.find(query, at + query.size())) {
        // Counts just the gap since the previous hit, so the characters are counted in one pass.
        // For "éa-a" and the query "a", the hits at bytes 2 and 4 become the ranges [1, 2) and [3,
        // 4).
        chars += count_chars(text.substr(scanned, at - scanned));
        out.push_back({chars, chars + length});
        chars += length;
        scanned = at + query.size();
    }
    return out;
}

void set_find_query(EditorState& state, std::string_view s) {
    state.search.find_query = s;
    state.search.matches = state.search.find_open ? matches_of(state.text, s) : std::vector<CharRange>{};
    state.search.current_match = 0;
}

void set_replacement(EditorState& state, std::string_view s) { state.search.replacement = s; }

// Searches whatever `find_open` says, unlike set_find_query.
void refresh_matches(EditorState& state) {
    state.search.matches = matches_of(state.text, state.search.find_query);
    state.search.current_match =
        state.search.matches.empty()
            ? 0
            : std::min<std::uint64_t>(state.search.current_match, state.search.matches.size() - 1);
}

void step_match(EditorState& state, bool forward) {
    const std::uint64_t n = state.search.matches.size();
    if (n == 0) return;
    const std::uint64_t c = std::min(state.search.current_match, n - 1);
    // Adding n first keeps the unsigned index from wrapping below zero: with three matches,
    // stepping back from 0 gives (0 + 3 - 1) % 3 = 2.
    go_to_match(state, forward ? (c + 1) % n : (c + n - 1) % n);
}

void replace_current(EditorState& state) {
    if (state.search.find_query.empty()) return;
    // Searches anew instead of reading `matches`, which close_find leaves empty.
    const std::vector<CharRange> found = find_all(state.text, state.search.find_query);
    if (state.search.current_match >= found.size()) return;
    const CharRange hit = found[state.search.current_match];
    commit_replace(state, hit.start, hit.end, state.search.replacement,
                   hit.start + count_chars(state.search.replacement), true);
    if (!state.search.find_open) {
        state.search.matches.clear();
        return;
    }
    state.search.matches = find_all(state.text, state.search.find_query);
    if (state.search.matches.empty()) {
        state.search.current_match = 0;
    } else {
        go_to_match(state,
                    std::min<std::uint64_t>(state.search.current_match, state.search.matches.size() - 1));
    }
}

void replace_all(EditorState& state) {
    const std::string_view query = state.search.find_query;
    if (query.empty()) return;
    const std::string_view text = state.text;
    std::string out;
    bool found = false;
    std::size_t copied = 0;
    for (std::size_t at = text.find(query); at != std::string_view::npos;
         at = text.find(query, at + query.size())) {
        out.append(text.substr(copied, at - copied)).append(state.search.replacement);
        copied = at + query.size();
        found = true;
    }
    if (!found) return;
    out.append(text.substr(copied));
    // `text` views the string that this call replaces, so `out` must be complete before it.
    commit_text(state, std::move(out), state.cursor, true);
    state.search.matches =
        state.search.find_open ? find_all(state.text, state.search.find_query) : std::vector<CharRange>{};
    state.search.current_match = 0;
}

void close_find(SearchState& search) {
    search.matches.clear();
    search.current_match = 0;
    search.find_open = false;
}

}  // namespace editor
