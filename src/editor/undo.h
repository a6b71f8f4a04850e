#pragma once
// The single write path of every edit and the undo and redo stacks.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor_state.h"

namespace editor {

// Appends a snapshot, dropping the oldest past the limit, and empties redo.
// Its edits must turn the current text into the text it stands for.
void push_undo(EditorState& state, UndoSnapshot snapshot);

// Puts a new text in place. A new undo step starts when forced or when more
// than one second passed since the last edit; otherwise the edit joins the
// step before it. A text equal to the current one changes nothing.
void commit_text(EditorState& state, std::string new_text, std::uint64_t new_cursor, bool force_step);
// The same commit for a change of the characters [a, b) into `s`; it costs
// about the size of the change instead of the size of the document.
void commit_replace(EditorState& state, std::uint64_t a, std::uint64_t b, std::string_view s,
                    std::uint64_t new_cursor, bool force_step);

void undo(EditorState& state);
void redo(EditorState& state);

// Replaces the text outside the commit (the indent of selected lines) and
// keeps the editor's index right; returns the edit that gives the old text back.
TextEdit install_text(EditorState& state, std::string new_text);

// The text that undo step `index` of `undo_stack` gives back.
[[nodiscard]] std::string undo_step_text(const EditorState& state, std::size_t index);

}  // namespace editor
