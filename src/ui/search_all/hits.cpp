/*
 * Turns a stored hit into an editor selection: it opens the hit's document when another one is
 * shown, maps line and column to a character range, and sets cursor, highlight and scroll target
 * from it. Stepping moves the current index and then takes the same path.
 */
#include "ui/search_all/hits.h"

#include <algorithm>

#include "app/current_doc.h"
#include "base/utf8.h"
#include "search_all/search_text.h"

namespace ui::search_all {

void goto_search_hit(app::AppState& state, std::uint64_t index) {
    const auto& hits = state.search_all.hits;
    if (index >= hits.size()) return;
    const storage::DocId doc = hits[index].doc;
    const std::uint64_t line = hits[index].line;
    const std::uint64_t column = hits[index].column;
    const auto is_open = [&] { return state.notes.open_doc && state.notes.open_doc->id == doc; };
    if (!is_open()) {
        app::open_document(state, doc);
        if (!is_open()) return;
    }
    editor::EditorState& e = state.editor;
    const std::uint64_t query_chars = base::utf8::length(base::utf8::trim(state.search_all.query));
    const editor::CharRange range = ::search_all::hit_range(e.text, line, column, query_chars);
    e.anchor = range.start;
    e.cursor = range.end;
    e.sticky_x.reset();
    e.search.hit_highlight = range;
    // The view goes to the match, not to the line the document was last read at.
    e.scroll_to_line.reset();
    e.scroll_to_char = range.start;
}

void step_search_hit(app::AppState& state, bool forward) {
    auto& search = state.search_all;
    const std::uint64_t n = search.hits.size();
    if (n == 0) return;
    // A step back adds n - 1, so the unsigned sum does not drop below zero: with 5 hits, back from
    // 0 gives (0 + 4) % 5 = 4. An index past the end counts as the last hit.
    search.current = (std::min(search.current, n - 1) + (forward ? 1 : n - 1)) % n;
    goto_search_hit(state, search.current);
}

}  // namespace ui::search_all
