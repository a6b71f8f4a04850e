#pragma once
// Find and replace in the open document: exact, case-sensitive, never
// overlapping, found from left to right.

#include <string_view>
#include <vector>

#include "editor/editor_state.h"

namespace editor {

// `query` must not be empty.
[[nodiscard]] std::vector<CharRange> find_all(std::string_view text, std::string_view query);

void set_find_query(EditorState& state, std::string_view s);
void set_replacement(EditorState& state, std::string_view s);
void refresh_matches(EditorState& state);
void step_match(EditorState& state, bool forward);
void replace_current(EditorState& state);
void replace_all(EditorState& state);
// The find bar closed: no matches and none computed until it opens again;
// the query and the replacement stay for the next time.
void close_find(SearchState& search);

}  // namespace editor
