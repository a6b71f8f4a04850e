/*
 * Loads a note's text into the editor state and turns typing or replacing into a single edit.
 * load_text swaps the whole text and resets what belonged to the old one, without going through
 * commit_replace. insert_text and replace_selection instead work out a range and a new caret in
 * character positions, keep a CR with its LF, and pass them to commit_replace. Image lines get
 * special care in both ways: blank lines after them are collapsed on loading, and typed text is
 * kept off them.
 */
#include "editor/editor_state.h"

#include <algorithm>

#include "base/utf8.h"
#include "editor/imageline/image_line.h"
#include "editor/undo.h"
#include "storage/assets/image_refs.h"

namespace editor {

namespace {

// Lines are split at LF, so one from CR LF text still ends in CR. Only the image check sees it
// removed; the copied line keeps it.
std::string_view without_cr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// An empty line of CR LF text is a lone CR here, which trim removes as white space, so it counts
// as blank.
bool is_blank(std::string_view line) { return base::utf8::trim(line).empty(); }

// After an image line, a run of blank lines shrinks to its first line.
std::string collapse_blank_runs_after_images(std::string_view content) {
    std::string out;
    // Room for typing: without it the first edit of a large note copies the
    // whole text into a buffer twice its size (75 ms at 50 MB under Wine).
    out.reserve(content.size() + std::min<std::size_t>(content.size() / 16, std::size_t{1} << 20));
    // after_image says that the last copied line was an image line; dropping says that the first
    // blank line after it was kept and further ones go. An image line, three empty lines and
    // "text" come out as the image line, one empty line and "text".
    bool after_image = false;
    bool first = true;
    std::size_t pos = 0;
    bool dropping = false;
    while (true) {
        const std::size_t lf = content.find('\n', pos);
        const std::string_view line =
            content.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        bool copy = true;
        if (dropping) {
            if (is_blank(line)) {
                copy = false;
            } else {
                dropping = false;
            }
        } else if (after_image && is_blank(line)) {
            after_image = false;
            dropping = true;
        }
        if (copy) {
            // The LF goes before each copied line but the first, so a dropped line takes its LF
            // with it and a single final LF survives.
            if (!first) out.push_back('\n');
            out.append(line);
            first = false;
            if (!dropping) after_image = parse_image_line(without_cr(line)).has_value();
        }
        if (lf == std::string_view::npos) break;
        pos = lf + 1;
    }
    return out;
}

}  // namespace

// Null when no visual line holds pos. The pointer goes into state.lines, so it must not be kept
// across a change of the lines.
const VisualLine* line_at(const EditorState& state, std::uint64_t pos) {
    const auto i = visual_line_at(state.lines, pos);
    return i ? &state.lines[*i] : nullptr;
}

bool has_selection(const EditorState& state) { return state.cursor != state.anchor; }

void load_text(EditorState& state, std::string content) {
    std::string text = collapse_blank_runs_after_images(content);
    content.clear();
    // Read before the move below, as the callback is told of one change from 0 that replaces
    // old_size bytes. It runs while the caret and undo stacks are still the old ones.
    const std::size_t old_size = state.text.size();
    state.text = std::move(text);
    state.index.positions.reset();
    state.index.line_feeds = {};
    state.index.refs.rebuild(state.text);
    if (state.on_text_change) state.on_text_change(state, 0, old_size, state.text.size());
    state.cursor = state.anchor = char_count(state);
    state.undo_stack.clear();
    state.redo_stack.clear();
    state.last_edit.reset();
    state.dirty = false;
    state.relayout = true;
    state.scroll_x = state.scroll_y = 0;
    state.resize_preview.reset();
    if (state.on_images_invalid) state.on_images_invalid(state);
    state.image_refs = storage::extract_image_refs(state.text);
    // Copied from the list just extracted, so it has to come after it.
    state.index.known_refs = {state.image_refs.begin(), state.image_refs.end()};
    state.search.find_query.clear();
    state.search.replacement.clear();
    state.search.matches.clear();
    state.search.current_match = 0;
    state.search.find_open = false;
    state.search.hit_highlight.reset();
    state.scroll_to_char.reset();
    state.scroll_to_line.reset();
    state.sticky_x.reset();
    state.ime_composing = false;
}

void bind_document(EditorState& state, const std::filesystem::path& path,
                   const std::filesystem::path& section_dir) {
    state.document_path = path;
    state.section_dir = section_dir;
    // A bare file name has no parent, so its images are looked up from section_dir. If the folder
    // stays the same, the images and layout are kept.
    const std::filesystem::path base = path.has_parent_path() ? path.parent_path() : section_dir;
    if (base == state.image_base_dir) return;
    state.image_base_dir = base;
    if (state.on_images_invalid) state.on_images_invalid(state);
    state.relayout = true;
}

std::string selected_text(const EditorState& state) {
    if (!has_selection(state)) return {};
    Positions pos = positions(state);
    return std::string(pos.slice(std::min(state.cursor, state.anchor), std::max(state.cursor, state.anchor)));
}

void replace_selection(EditorState& state, std::string_view s, bool force_step) {
    if (!has_selection(state)) return;
    Positions text = positions(state);
    const std::uint64_t n = text.count();
    // The caret may lie on either side of the anchor, and both are cut to the text's length before
    // use.
    std::uint64_t a = std::min({state.cursor, state.anchor, n});
    const std::uint64_t b = std::min(std::max(state.cursor, state.anchor), n);
    if (text.inside_cr_lf(a)) --a;  // a selection from between CR and LF takes the CR too
    // The caret lands after the new text; an empty s just deletes the selection.
    commit_replace(state, a, b, s, a + count_chars(s), force_step);
}

void insert_text(EditorState& state, std::string_view s) {
    if (s.empty()) return;
    if (has_selection(state)) {
        replace_selection(state, s, false);
        return;
    }
    Positions pos = positions(state);
    const std::uint64_t n = pos.count();
    std::uint64_t p = std::min(state.cursor, n);
    if (pos.inside_cr_lf(p)) --p;  // never between a CR and its LF
    // Typing inside an image line goes before it; typing at its end goes to the start of the next
    // line, or stays there if no text follows.
    if (const VisualLine* line = line_at(state, p); line && line->image) {
        if (p < line->end_char) {
            p = line->start_char;
        } else {
            p = line->end_char < n ? line->end_char + 1 : line->end_char;
        }
    }
    std::string segment(s);
    bool lf_after = false;
    // Looked up again because p may have moved onto another image line directly below.
    if (const VisualLine* line = line_at(state, p); line && line->image) {
        if (p == line->end_char) {
            segment.insert(segment.begin(), '\n');  // the image line is the last line
        } else if (p == line->start_char) {
            segment.push_back('\n');  // keeps the image line a line of its own
            lf_after = true;
        }
    }
    // The added LF after the text is not stepped over: "x" typed at an image line starting at 10
    // inserts two characters and leaves the caret at 11, still before the LF.
    const std::uint64_t cursor = p + count_chars(segment) - (lf_after ? 1 : 0);
    commit_replace(state, p, p, segment, cursor, false);
}

}  // namespace editor
