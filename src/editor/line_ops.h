#pragma once
// Caret movement over the laid-out lines and the keyboard's line editing.
// The caller lays out before and relayouts, moves the caret off image lines
// and scrolls it into view after.

#include <cstdint>
#include <string_view>

#include "editor/editor_state.h"

namespace editor {

// After the word characters and then the white space that follow p.
[[nodiscard]] std::uint64_t next_word_boundary(std::string_view text, std::uint64_t p);
// Before the white space and then the word characters that precede p.
[[nodiscard]] std::uint64_t prev_word_boundary(std::string_view text, std::uint64_t p);
// The same on the editor's text with its position cache, so that a boundary
// near the caret costs the distance to it, not the length of the text.
[[nodiscard]] std::uint64_t next_word_boundary(Positions& text, std::uint64_t p);
[[nodiscard]] std::uint64_t prev_word_boundary(Positions& text, std::uint64_t p);

// Moves a position forward out of a run of hidden emphasis markers. Fills
// the style runs of the position's line when it has none yet.
[[nodiscard]] std::uint64_t skip_hidden_markers(EditorState& state, std::uint64_t a);

void move_horizontal(EditorState& state, bool right, bool extend);
void move_vertical(EditorState& state, bool up, bool extend);
void move_home_end(EditorState& state, bool end, bool extend);
void move_word(EditorState& state, bool forward, bool extend);
void move_to_text_edge(EditorState& state, bool end, bool extend);
void page_move(EditorState& state, bool up, bool extend);
// Puts a caret that sits on an image line after it.
void leave_image_line(EditorState& state);

void delete_backward(EditorState& state);
void delete_forward(EditorState& state);
void insert_newline(EditorState& state, bool shift, bool enter_prefix);
void insert_tab(EditorState& state, bool shift);
void indent_lines(EditorState& state, bool outdent);
void duplicate_line(EditorState& state);
void delete_word(EditorState& state, bool forward);
void delete_line(EditorState& state);
void move_line(EditorState& state, bool up);

}  // namespace editor
