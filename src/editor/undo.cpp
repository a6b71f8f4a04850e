#include "editor/undo.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace editor {

namespace {

std::size_t common_prefix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    constexpr std::size_t kBlock = 256;
    std::size_t i = 0;
    while (i + kBlock <= n && std::memcmp(a.data() + i, b.data() + i, kBlock) == 0) i += kBlock;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// Common bytes at the ends, at most `limit`.
std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t limit) {
    constexpr std::size_t kBlock = 256;
    std::size_t k = 0;
    while (k + kBlock <= limit &&
           std::memcmp(a.data() + a.size() - k - kBlock, b.data() + b.size() - k - kBlock, kBlock) == 0) {
        k += kBlock;
    }
    while (k < limit && a[a.size() - 1 - k] == b[b.size() - 1 - k]) ++k;
    return k;
}

struct Change {
    std::size_t start = 0;
    std::size_t old_end = 0;
    std::size_t new_end = 0;
    std::uint64_t removed = 0;
    std::uint64_t inserted = 0;
};

Change diff(std::string_view old_text, std::string_view new_text) {
    Change c;
    c.start = common_prefix(old_text, new_text);
    const std::size_t limit = std::min(old_text.size(), new_text.size()) - c.start;
    const std::size_t suffix = common_suffix(old_text, new_text, limit);
    c.old_end = old_text.size() - suffix;
    c.new_end = new_text.size() - suffix;
    c.removed = count_chars(old_text.substr(c.start, c.old_end - c.start));
    c.inserted = count_chars(new_text.substr(c.start, c.new_end - c.start));
    return c;
}

// Call with the new text in place.
void note_change(EditorState& state, const Change& c) {
    state.index.positions.on_replace(c.start, c.old_end, c.new_end, c.removed, c.inserted);
    state.index.refs.on_replace(state.text, c.start, c.old_end, c.new_end);
    if (state.on_text_change) state.on_text_change(state, c.start, c.old_end, c.new_end);
}

bool starts_step(const EditorState& state, bool force_step, Clock::time_point now) {
    if (force_step || !state.last_edit) return true;
    if (now < *state.last_edit) return false;
    // Exactly one second still joins.
    return now - *state.last_edit > std::chrono::seconds(1);
}

void record_new_refs(EditorState& state) {
    if (state.index.refs.bangs.empty()) return;  // no "![" in the text
    auto& known = state.index.known_refs;
    if (known.size() != state.image_refs.size()) known = {state.image_refs.begin(), state.image_refs.end()};
    for (const std::string_view ref : scan_image_refs(state.index.refs, state.text)) {
        if (known.contains(ref)) continue;
        known.emplace(ref);
        state.image_refs.emplace_back(ref);
    }
}

void finish_commit(EditorState& state, std::uint64_t new_cursor, Clock::time_point now) {
    state.last_edit = now;
    state.cursor = state.anchor = std::min(new_cursor, char_count(state));
    state.sticky_x.reset();
    state.search.hit_highlight.reset();
    state.dirty = true;
    state.last_modified = now;
    state.relayout = true;
    record_new_refs(state);
}

void restore(EditorState& state, UndoSnapshot snapshot, std::vector<UndoSnapshot>& other_stack) {
    const std::uint64_t cursor = state.cursor;
    std::string old = install_text(state, std::move(snapshot.text));
    other_stack.push_back({std::move(old), cursor});
    state.last_edit.reset();
    state.cursor = state.anchor = std::min(snapshot.cursor, char_count(state));
    state.dirty = true;
    state.last_modified = state.clock();
    state.relayout = true;
}

}  // namespace

void push_undo(EditorState& state, UndoSnapshot snapshot) {
    state.undo_stack.push_back(std::move(snapshot));
    if (state.undo_stack.size() > kUndoLimit) state.undo_stack.erase(state.undo_stack.begin());
    state.redo_stack.clear();
}

std::string install_text(EditorState& state, std::string new_text) {
    (void)char_count(state);  // the cache must describe the old text
    const Change c = diff(state.text, new_text);
    std::string old = std::move(state.text);
    state.text = std::move(new_text);
    note_change(state, c);
    return old;
}

void commit_text(EditorState& state, std::string new_text, std::uint64_t new_cursor, bool force_step) {
    if (new_text == state.text) return;
    const Clock::time_point now = state.clock();
    (void)char_count(state);
    const Change c = diff(state.text, new_text);
    if (starts_step(state, force_step, now)) {
        push_undo(state, {std::move(state.text), state.cursor});
    }
    state.text = std::move(new_text);
    note_change(state, c);
    finish_commit(state, new_cursor, now);
}

void commit_replace(EditorState& state, std::uint64_t a, std::uint64_t b, std::string_view s,
                    std::uint64_t new_cursor, bool force_step) {
    Positions pos = positions(state);
    if (b < a) std::swap(a, b);
    Change c;
    c.start = pos.byte(a);
    c.old_end = pos.byte(b);
    const std::string_view removed = std::string_view(state.text).substr(c.start, c.old_end - c.start);
    if (removed == s) return;
    c.new_end = c.start + s.size();
    c.removed = count_chars(removed);
    c.inserted = count_chars(s);
    const Clock::time_point now = state.clock();
    if (starts_step(state, force_step, now)) push_undo(state, {state.text, state.cursor});
    state.text.replace(c.start, c.old_end - c.start, s);
    note_change(state, c);
    finish_commit(state, new_cursor, now);
}

void undo(EditorState& state) {
    if (state.undo_stack.empty()) return;
    UndoSnapshot snapshot = std::move(state.undo_stack.back());
    state.undo_stack.pop_back();
    restore(state, std::move(snapshot), state.redo_stack);
}

void redo(EditorState& state) {
    if (state.redo_stack.empty()) return;
    UndoSnapshot snapshot = std::move(state.redo_stack.back());
    state.redo_stack.pop_back();
    restore(state, std::move(snapshot), state.undo_stack);
    if (state.undo_stack.size() > kUndoLimit) state.undo_stack.erase(state.undo_stack.begin());
}

}  // namespace editor
