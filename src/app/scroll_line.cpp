/*
 * Works out the logical line at the top of the view by binary search over the laid-out lines and
 * stores it for the open document, if there is one.
 */
#include "app/scroll_line.h"

#include <algorithm>

#include "storage/documents.h"

namespace app {

std::uint32_t top_visible_line(const std::vector<editor::VisualLine>& lines, std::int32_t scroll_y) {
    if (lines.empty()) return 0;
    // Lines are ordered by y, so their bottoms are too.
    auto it = std::partition_point(lines.begin(), lines.end(), [&](const editor::VisualLine& line) {
        return static_cast<std::int64_t>(line.y) + line.height <= scroll_y;
    });
    if (it == lines.end()) it = std::prev(lines.end());
    return it->line_no == 0 ? 0 : it->line_no - 1;
}

void remember_scroll_line(NotesContext& notes, const editor::EditorState& editor) {
    const std::uint32_t line = top_visible_line(editor.lines, editor.scroll_y);
    if (!notes.open_doc) return;
    storage::store_scroll_line(doc_stores(notes), notes.open_doc->id, line);
}

}  // namespace app
