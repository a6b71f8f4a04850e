#pragma once
// The open document in the editor: its text, caret and selection, undo and
// redo, the laid-out lines, the search marks, scrolling and flags. Lives on
// the UI thread; the text changes only through the commit, undo, redo, the
// indent of selected lines and loading.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "editor/image_refs.h"
#include "editor/images/image_cache_fwd.h"
#include "editor/layout/text_layout.h"
#include "editor/layout/visual_line.h"
#include "editor/search_state.h"
#include "editor/textpos.h"

namespace editor {

using Clock = std::chrono::steady_clock;

// Bytes [start, start + length) of a text replaced by `bytes`.
struct TextEdit {
    std::size_t start = 0;
    std::size_t length = 0;
    std::string bytes;
};

// The state before a change. Its text is kept as the edits that turn the
// text after it (the current text for the newest step, else the text of the
// step after it) back into the text it had, applied last first, so that no
// step holds a copy of the note.
struct UndoSnapshot {
    std::vector<TextEdit> edits;
    std::uint64_t cursor = 0;
};

// An image line being resized with the mouse; layout shows it at this size.
struct ResizePreview {
    std::uint64_t line_pos = 0;  // the image line's first character
    float width = 0;             // device-independent pixels
    float height = 0;
};

inline constexpr std::size_t kUndoLimit = 200;

struct RefHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// What the editor keeps beside the text so that an edit costs about the size
// of the edit, not of the document. Updated by the write paths only.
struct TextIndex {
    PositionCache positions;
    LineFeedCount line_feeds;
    ImageRefIndex refs;
    std::unordered_set<std::string, RefHash, std::equal_to<>> known_refs;  // the contents of `image_refs`
};

struct EditorState;
// The layout's own listener for text changes.
void note_layout_text_change(EditorState& state, std::size_t start, std::size_t old_end, std::size_t new_end);

struct EditorState {
    std::optional<ResizePreview> resize_preview;
    std::optional<std::uint64_t> scroll_to_char;
    // Decoded images and natural sizes (editor/images/image_cache.h): none
    // until the layout with real fonts or the painter first needs it.
    std::shared_ptr<ImageCache> image_cache;
    std::string text;
    std::vector<UndoSnapshot> undo_stack;  // oldest first
    std::vector<UndoSnapshot> redo_stack;  // most recently undone last
    std::optional<Clock::time_point> last_edit;
    std::vector<VisualLine> lines;
    std::int32_t content_width = 0;
    std::int32_t content_height = 0;
    std::int32_t laid_view_width = 0;
    std::int32_t laid_view_height = 0;
    std::int32_t laid_line_height = 0;
    std::int32_t laid_padding = 0;
    std::int32_t text_left = 0;
    std::int32_t laid_gutter = 0;
    bool laid_wrap = false;
    std::filesystem::path image_base_dir;
    std::filesystem::path document_path;
    std::filesystem::path section_dir;
    std::vector<std::string> image_refs;  // first-seen order, never shortened while open
    SearchState search;                   // the find bar's matches and the search-all hit
    std::optional<std::int32_t> sticky_x;
    std::optional<std::uint32_t> scroll_to_line;
    Clock::time_point last_modified{};
    std::uint64_t cursor = 0;
    std::uint64_t anchor = 0;
    std::int32_t scroll_x = 0;
    std::int32_t scroll_y = 0;
    std::int32_t view_width = 0;
    std::int32_t view_height = 0;
    bool dirty = false;
    bool relayout = false;
    bool ime_composing = false;

    mutable TextIndex index;
    // The steady clock; tests put a clock of their own here.
    Clock::time_point (*clock)() = &Clock::now;
    // Told of every change of the text: bytes [start, old_end) of the old
    // text became [start, new_end) of `text`. Lets the layout relay only what
    // an edit touched without comparing whole texts.
    void (*on_text_change)(EditorState& state, std::size_t start, std::size_t old_end,
                           std::size_t new_end) = &note_layout_text_change;
    // Told when the images shown so far no longer apply (another document or
    // image folder); set by whoever attaches `image_cache`.
    void (*on_images_invalid)(EditorState& state) = nullptr;
    // What the layout keeps between calls (editor/layout/layout_lines.h).
    LayoutMemory layout_memory;
};

// The text with the editor's position cache.
[[nodiscard]] inline Positions positions(const EditorState& state) {
    return Positions(state.text, state.index.positions);
}
[[nodiscard]] inline std::uint64_t char_count(const EditorState& state) { return positions(state).count(); }

// LF characters in the text: the logical lines less one.
[[nodiscard]] inline std::uint64_t line_feed_count(const EditorState& state) {
    return state.index.line_feeds.of(state.text);
}

// The same as a pointer into `state.lines`, null without lines.
[[nodiscard]] const VisualLine* line_at(const EditorState& state, std::uint64_t pos);

[[nodiscard]] bool has_selection(const EditorState& state);

// Replaces the document: collapses blank runs after image lines, puts the
// caret at the end and forgets undo, search and requests.
void load_text(EditorState& state, std::string content);
// Binds the editor to a document's file and section folder; a new image
// folder empties the image cache.
void bind_document(EditorState& state, const std::filesystem::path& path,
                   const std::filesystem::path& section_dir);

[[nodiscard]] std::string selected_text(const EditorState& state);
void replace_selection(EditorState& state, std::string_view s, bool force_step);
// Typing and pasting.
void insert_text(EditorState& state, std::string_view s);

}  // namespace editor
