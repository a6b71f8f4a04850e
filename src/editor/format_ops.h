#pragma once
// Mark-up written for the user: emphasis markers around the selection and
// the heading prefix of the caret's line. Each is one undo step.

#include <string_view>

#include "editor/editor_state.h"

namespace editor {

// "**" for bold, "*" for italic: removed from both sides of the selection
// when both are there, else added.
void toggle_marker(EditorState& state, std::string_view marker);
// Level 1 to 6 (0 counts as 1); the same level again removes the heading.
void toggle_heading(EditorState& state, int level);

}  // namespace editor
