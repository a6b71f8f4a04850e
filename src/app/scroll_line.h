#pragma once
// Which logical line is at the top of the editor's view, and remembering it
// for the open document.

#include <cstdint>
#include <vector>

#include "app/notes_context.h"
#include "editor/editor_state.h"
#include "editor/layout/visual_line.h"

namespace app {

// The first visual line whose bottom lies below `scroll_y` (the last one
// when none does), as a logical line counted from 0.
[[nodiscard]] std::uint32_t top_visible_line(const std::vector<editor::VisualLine>& lines,
                                             std::int32_t scroll_y);

// Stores the line at the top of the view as the open document's scroll line.
void remember_scroll_line(NotesContext& notes, const editor::EditorState& editor);

}  // namespace app
