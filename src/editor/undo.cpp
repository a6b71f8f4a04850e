/*
 * Changes the document's text and keeps the undo and redo history as byte edits instead of whole
 * texts. A commit works out the changed range, records the edit that reverses it, replaces the
 * text, and then tells the position, line-feed and image-reference indexes and the change
 * callback. The order matters: the inverse needs the old text, and the indexes are adjusted from a
 * state that described it. Undo and redo take a step from one stack, apply it, and push the step
 * that reverses it onto the other.
 */
#include "editor/undo.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace editor {

namespace {

// Compares bytes, so the prefix can end inside a character: "é" (C3 A9) and "è" (C3 A8) share C3.
// The counts still add up, because the differing bytes are both continuation bytes and count as 0
// characters removed and 0 inserted.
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

// One replaced range: `old_end` is an offset in the old text and `new_end` in the new one, while
// `start` is the same in both. `removed` and `inserted` count characters, not bytes.
struct Change {
    std::size_t start = 0;
    std::size_t old_end = 0;
    std::size_t new_end = 0;
    std::uint64_t removed = 0;
    std::uint64_t inserted = 0;
    std::uint64_t removed_lf = 0;
    std::uint64_t inserted_lf = 0;
};

// Bytes [start, old_end) of the old text become `replacement`.
Change change_of(std::size_t start, std::string_view removed, std::string_view replacement) {
    Change c;
    c.start = start;
    c.old_end = start + removed.size();
    c.new_end = start + replacement.size();
    c.removed = count_chars(removed);
    c.inserted = count_chars(replacement);
    c.removed_lf = count_line_feeds(removed);
    c.inserted_lf = count_line_feeds(replacement);
    return c;
}

Change diff(std::string_view old_text, std::string_view new_text) {
    const std::size_t start = common_prefix(old_text, new_text);
    // The limit keeps prefix and suffix from overlapping. From "aa" to "aaa" the prefix takes 2
    // bytes, the limit is 0, and the change is one "a" inserted at byte 2.
    const std::size_t limit = std::min(old_text.size(), new_text.size()) - start;
    const std::size_t suffix = common_suffix(old_text, new_text, limit);
    return change_of(start, old_text.substr(start, old_text.size() - suffix - start),
                     new_text.substr(start, new_text.size() - suffix - start));
}

// Call with the new text in place.
void note_change(EditorState& state, const Change& c) {
    // The text is already the new one, so its old size is worked back from the two range lengths.
    const std::size_t old_size = state.text.size() - (c.new_end - c.start) + (c.old_end - c.start);
    state.index.positions.on_replace(c.start, c.old_end, c.new_end, c.removed, c.inserted);
    state.index.line_feeds.on_replace(c.removed_lf, c.inserted_lf, old_size, state.text.size());
    state.index.refs.on_replace(state.text, c.start, c.old_end, c.new_end);
    if (state.on_text_change) state.on_text_change(state, c.start, c.old_end, c.new_end);
}

// The edit that undoes `c`, taken from the old text before it changes.
TextEdit inverse_of(const Change& c, std::string_view old_text) {
    // The length is measured in the new text and the bytes come from the old one: "abc" to "axc"
    // gives {1, 1, "b"}.
    return {c.start, c.new_end - c.start, std::string(old_text.substr(c.start, c.old_end - c.start))};
}

// Applies a step's edits, newest first, and returns the step that undoes
// them. The index and the layout hear of one change that covers them all.
std::vector<TextEdit> apply_step(EditorState& state, std::vector<TextEdit> edits) {
    (void)char_count(state);  // the cache must describe the old text
    const std::size_t old_size = state.text.size();
    std::vector<TextEdit> inverses;
    inverses.reserve(edits.size());
    std::size_t lo = 0, hi = 0;  // the changed bytes so far, in the current text
    std::int64_t char_delta = 0, lf_delta = 0;
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        TextEdit& edit = *it;
        const std::size_t start = std::min(edit.start, state.text.size());
        const std::size_t end = start + std::min(edit.length, state.text.size() - start);
        const std::size_t new_end = start + edit.bytes.size();
        const std::string_view removed = std::string_view(state.text).substr(start, end - start);
        char_delta += static_cast<std::int64_t>(count_chars(edit.bytes)) -
                      static_cast<std::int64_t>(count_chars(removed));
        lf_delta += static_cast<std::int64_t>(count_line_feeds(edit.bytes)) -
                    static_cast<std::int64_t>(count_line_feeds(removed));
        // `removed` views the text, so its bytes are copied here, before the replace below
        // overwrites them.
        inverses.push_back({start, edit.bytes.size(), std::string(removed)});
        if (it == edits.rbegin()) {
            lo = start;
            hi = new_end;
        } else {
            // Carries the end of the covered range over this edit: unchanged if the edit lies
            // after it, shifted if the edit lies before it, and otherwise the edit's own new end.
            // If [10, 12) is covered so far and [3, 5) becomes 4 bytes, the end moves to 12 - 5 +
            // 7 = 14 and the range to [3, 14).
            const std::size_t mapped = hi <= start ? hi : hi >= end ? hi - end + new_end : new_end;
            lo = std::min(lo, start);
            hi = std::max(mapped, new_end);
        }
        state.text.replace(start, end - start, edit.bytes);
    }
    if (inverses.empty()) return inverses;
    // Applied newest first, the inverses come out in the order that undoes
    // them last first.
    Change c;
    c.start = lo;
    c.new_end = hi;
    // The bytes after `hi` are untouched, so the old end differs from it by the change in size. If
    // the text grew from 100 to 102 bytes and `hi` is 14, the old end is 12.
    c.old_end = hi + old_size - state.text.size();
    const std::string_view inserted = std::string_view(state.text).substr(lo, hi - lo);
    c.inserted = count_chars(inserted);
    c.inserted_lf = count_line_feeds(inserted);
    // The old bytes of the covered range are no longer there to count, so their counts follow from
    // the new ones and the summed deltas: 11 inserted with a delta of 2 means 9 removed.
    c.removed = static_cast<std::uint64_t>(static_cast<std::int64_t>(c.inserted) - char_delta);
    c.removed_lf = static_cast<std::uint64_t>(static_cast<std::int64_t>(c.inserted_lf) - lf_delta);
    note_change(state, c);
    return inverses;
}

// The pause is measured from the previous commit, not from the start of the step, so commits at 0,
// 0.8 and 1.6 seconds share one step. A clock that went backwards also joins.
bool starts_step(const EditorState& state, bool force_step, Clock::time_point now) {
    if (force_step || !state.last_edit) return true;
    if (now < *state.last_edit) return false;
    // Exactly one second still joins.
    return now - *state.last_edit > std::chrono::seconds(1);
}

// Records the undo of a change about to be made: a new step, or the newest
// step grows by it, so that the step still gives back the text it had.
void record_step(EditorState& state, bool force_step, Clock::time_point now, TextEdit inverse) {
    if (starts_step(state, force_step, now)) {
        // Stores the cursor from before the change; edits that join later leave it alone. Since
        // restore clears `last_edit`, the first commit after an undo or redo comes through here,
        // and push_undo drops the redo steps.
        push_undo(state, {{std::move(inverse)}, state.cursor});
        return;
    }
    if (state.undo_stack.empty()) return;  // the step it joins is no longer kept
    std::vector<TextEdit>& edits = state.undo_stack.back().edits;
    // Typing forward removes one growing run instead of one run per character.
    if (!edits.empty() && inverse.bytes.empty() && edits.back().bytes.empty() &&
        edits.back().start + edits.back().length == inverse.start) {
        // Typing two characters at byte 5 records {5, 1} and then {6, 1}, which merge into {5, 2}.
        edits.back().length += inverse.length;
        return;
    }
    edits.push_back(std::move(inverse));
}

// Adds references that are new to `image_refs` and removes none, so an entry stays after its text
// is deleted. It reads the reference index, so note_change must have run for the current text.
void record_new_refs(EditorState& state) {
    if (state.index.refs.bangs.empty()) return;  // no "![" in the text
    auto& known = state.index.known_refs;
    // `known_refs` mirrors `image_refs` for quick lookup; a differing size shows that the list
    // changed elsewhere, and the set is rebuilt.
    if (known.size() != state.image_refs.size()) known = {state.image_refs.begin(), state.image_refs.end()};
    for (const std::string_view ref : scan_image_refs(state.index.refs, state.text)) {
        if (known.contains(ref)) continue;
        known.emplace(ref);
        state.image_refs.emplace_back(ref);
    }
}

// Call after note_change: `new_cursor` is a position in the new text and is clamped to its
// character count. `now` is the same reading that record_step compared, so the next pause is
// measured from it.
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

// Puts the text of `step` back and returns the step that gives the text
// before it back, with the cursor of then.
UndoSnapshot restore(EditorState& state, UndoSnapshot step) {
    const std::uint64_t cursor = state.cursor;
    UndoSnapshot other{apply_step(state, std::move(step.edits)), cursor};
    // Without a last edit the next commit starts a new step instead of joining one from before the
    // undo or redo.
    state.last_edit.reset();
    state.cursor = state.anchor = std::min(step.cursor, char_count(state));
    state.dirty = true;
    state.last_modified = state.clock();
    state.relayout = true;
    return other;
}

// Removing one step is enough because both callers have just pushed one.
void drop_oldest_past_limit(std::vector<UndoSnapshot>& stack) {
    if (stack.size() > kUndoLimit) stack.erase(stack.begin());
}

}  // namespace

void push_undo(EditorState& state, UndoSnapshot snapshot) {
    state.undo_stack.push_back(std::move(snapshot));
    drop_oldest_past_limit(state.undo_stack);
    // Redo edits hold byte offsets into the text as it was before this change, so they no longer
    // fit.
    state.redo_stack.clear();
}

// Replaces the text without touching the undo stacks, the cursor or the dirty flag, and hands the
// inverse to the caller. Equal texts are not skipped: they give an empty edit and still notify the
// indexes.
TextEdit install_text(EditorState& state, std::string new_text) {
    (void)char_count(state);  // the cache must describe the old text
    const Change c = diff(state.text, new_text);
    TextEdit inverse = inverse_of(c, state.text);
    state.text = std::move(new_text);
    note_change(state, c);
    return inverse;
}

void commit_text(EditorState& state, std::string new_text, std::uint64_t new_cursor, bool force_step) {
    // Equal text leaves everything as it is: no step, no dirty flag, and `new_cursor` is not
    // applied.
    if (new_text == state.text) return;
    const Clock::time_point now = state.clock();
    (void)char_count(state);
    const Change c = diff(state.text, new_text);
    record_step(state, force_step, now, inverse_of(c, state.text));
    state.text = std::move(new_text);
    note_change(state, c);
    finish_commit(state, new_cursor, now);
}

// Takes character positions in either order and replaces just that range, which spares the
// comparison of whole texts that commit_text makes. The range is recorded as given, without
// trimming bytes that `s` shares with it.
void commit_replace(EditorState& state, std::uint64_t a, std::uint64_t b, std::string_view s,
                    std::uint64_t new_cursor, bool force_step) {
    Positions pos = positions(state);
    if (b < a) std::swap(a, b);
    const std::size_t start = pos.byte(a);
    // `pos` and `removed` refer to the old text and must not be used once it has been replaced
    // below.
    const std::string_view removed = std::string_view(state.text).substr(start, pos.byte(b) - start);
    if (removed == s) return;
    const Change c = change_of(start, removed, s);
    const Clock::time_point now = state.clock();
    record_step(state, force_step, now, inverse_of(c, state.text));
    state.text.replace(c.start, c.old_end - c.start, s);
    note_change(state, c);
    finish_commit(state, new_cursor, now);
}

void undo(EditorState& state) {
    if (state.undo_stack.empty()) return;
    UndoSnapshot step = std::move(state.undo_stack.back());
    state.undo_stack.pop_back();
    // A step moves from one stack to the other, so the two together do not grow and no limit is
    // applied here.
    state.redo_stack.push_back(restore(state, std::move(step)));
}

void redo(EditorState& state) {
    if (state.redo_stack.empty()) return;
    UndoSnapshot step = std::move(state.redo_stack.back());
    state.redo_stack.pop_back();
    state.undo_stack.push_back(restore(state, std::move(step)));
    drop_oldest_past_limit(state.undo_stack);
}

// Rebuilds the text as it was before step `index`, where 0 is the oldest kept, by applying the
// inverses to a copy. With three steps and index 1, steps 2 and 1 are undone in that order; an
// index at or past the end gives the current text.
std::string undo_step_text(const EditorState& state, std::size_t index) {
    std::string text = state.text;
    for (std::size_t i = state.undo_stack.size(); i-- > index;) {
        const std::vector<TextEdit>& edits = state.undo_stack[i].edits;
        for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
            // Clamps as apply_step does, so both give the same text for the same edits.
            const std::size_t start = std::min(it->start, text.size());
            text.replace(start, std::min(it->length, text.size() - start), it->bytes);
        }
    }
    return text;
}

}  // namespace editor
