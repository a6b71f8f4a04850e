// The keyboard's line editing: deletions, Enter, Tab, and duplicating,
// deleting and moving lines.

#include "editor/line_ops.h"

#include <algorithm>

#include "base/panic.h"
#include "editor/undo.h"

namespace editor {

namespace {

// Needs a laid-out line at p: the check fails on a position that no line covers, which is why the
// callers test state.lines for emptiness first.
std::size_t index_of(const EditorState& state, std::uint64_t p) {
    const auto i = visual_line_at(state.lines, p);
    VELLORAN_CHECK(i.has_value());
    return *i;
}

// A position without a laid-out line counts as not on an image line, so before the first layout
// the editing functions are not held back by this test.
bool on_image_line(const EditorState& state, std::uint64_t p) {
    const VisualLine* line = line_at(state, p);
    return line && line->image;
}

// Where inserted text goes for a caret at p: never between a CR and its LF.
std::uint64_t insertion_point(Positions& text, std::uint64_t p) {
    // Clamping comes first, since the caret may lie past the end of the text. In "ab\r\n" a caret
    // at 3 stands inside the pair and moves to 2, before the CR.
    p = std::min(p, text.count());
    return text.inside_cr_lf(p) ? p - 1 : p;
}

// The new caret is counted in characters, not bytes, because all positions handed to
// commit_replace are character positions.
void insert_forced(EditorState& state, std::uint64_t p, std::string_view s) {
    commit_replace(state, p, p, s, p + count_chars(s), true);
}

}  // namespace

void delete_backward(EditorState& state) {
    if (has_selection(state)) {
        replace_selection(state, "", true);
        return;
    }
    Positions text = positions(state);
    const std::uint64_t p = std::min(state.cursor, text.count());
    if (p == 0) return;
    if (!state.lines.empty()) {
        // Two cases are refused around images: a caret on the image line itself, and a caret at
        // the start of the line after one, where removing the line break would pull text onto the
        // image's line. At the start of a wrapped segment p - 1 is still in the same logical line,
        // so deletion goes on as usual.
        const VisualLine& line = state.lines[index_of(state, p)];
        if (line.image) return;
        if (p == line.start_char && on_image_line(state, p - 1)) return;
    }
    // A CR LF pair goes as one. With "a\r\nb" and the caret at 3, s becomes 1 and both characters
    // are removed, so no lone CR stays behind.
    std::uint64_t s = p - 1;
    if (text.at(p - 1) == '\n' && p >= 2 && text.at(p - 2) == '\r') s = p - 2;
    commit_replace(state, s, p, "", s, false);
}

void delete_forward(EditorState& state) {
    if (has_selection(state)) {
        replace_selection(state, "", true);
        return;
    }
    Positions text = positions(state);
    const std::uint64_t n = text.count();
    // A caret between CR and LF is moved before the CR, so that the pair is deleted whole below:
    // in "a\r\nb" a caret at 2 gives p = 1 and e = 3.
    std::uint64_t p = insertion_point(text, state.cursor);
    if (p >= n) return;
    if (!state.lines.empty()) {
        const std::size_t i = index_of(state, p);
        const VisualLine& line = state.lines[i];
        if (line.image) return;
        // end_char lies after a CR that precedes the LF, while p has been moved before it.
        // Stepping back one makes the two comparable; otherwise the end of a CR LF line would not
        // be recognised and the image line below could be joined to this one.
        const std::uint64_t line_end = text.inside_cr_lf(line.end_char) ? line.end_char - 1 : line.end_char;
        if (p == line_end && i + 1 < state.lines.size() && state.lines[i + 1].image) return;
    }
    std::uint64_t e = p + 1;
    if (text.at(p) == '\r' && text.at(p + 1) == '\n') e = p + 2;
    commit_replace(state, p, e, "", p, false);
}

// Without Shift and with enter_prefix set, the new line repeats the blanks and TABs that open the
// caret's line: Enter in "  ab" inserts "\n  ". A selection is replaced by a bare line break, with
// no indentation carried over.
void insert_newline(EditorState& state, bool shift, bool enter_prefix) {
    if (has_selection(state)) {
        replace_selection(state, "\n", true);
        return;
    }
    Positions text = positions(state);
    const std::uint64_t p = insertion_point(text, state.cursor);
    std::string segment = "\n";
    if (!shift && enter_prefix) {
        const std::string_view rest = text.text().substr(text.byte(text.line_start(p)));
        // On a line of nothing but blanks at the end of the text the search finds no end and
        // returns npos, and substr then takes all of them. The indentation is copied into segment
        // before the edit changes the text it is read from.
        segment.append(rest.substr(0, rest.find_first_not_of(" \t")));
    }
    insert_forced(state, p, segment);
}

void insert_tab(EditorState& state, bool shift) {
    if (shift) return;
    Positions text = positions(state);
    insert_forced(state, insertion_point(text, state.cursor), "\t");
}

// Adds or removes one leading TAB on every line the selection touches. The whole text is rebuilt
// in a single pass and installed at once, so one undo step covers all the lines.
void indent_lines(EditorState& state, bool outdent) {
    Positions text = positions(state);
    const std::uint64_t n = text.count();
    const std::uint64_t a = std::min({state.cursor, state.anchor, n});
    const std::uint64_t b = std::min(std::max(state.cursor, state.anchor), n);
    if (a == b) return;
    const std::uint64_t first = text.line_start(a);
    // b - 1 leaves out a line when the selection ends at its very start: in "a\nb\n" a selection
    // from 0 to 2 touches only the first line.
    const std::uint64_t last = text.line_start(b - 1);
    const std::uint64_t last_end = text.line_end(last);

    // One pass from the first line's start to the last line's start.
    const std::string_view old = text.text();
    const std::size_t from = text.byte(first);
    const std::size_t last_byte = text.byte(last);
    std::string copy;
    copy.reserve(old.size() +
                 (outdent ? 0 : 1 + std::count(old.begin() + from, old.begin() + last_byte, '\n')));
    copy.append(old.substr(0, from));
    // Net change in length. A TAB is one character and one byte, so each line counts one, and an
    // outdent counts only lines that do start with a TAB.
    std::int64_t delta = 0;
    std::size_t line = from;  // the start of each line in turn
    while (true) {
        std::size_t keep = line;
        if (!outdent) {
            copy.push_back('\t');
            ++delta;
        } else if (line < old.size() && old[line] == '\t') {
            keep = line + 1;
            --delta;
        }
        // At the last line the rest of the text is appended in one piece. Before that, line <
        // last_byte guarantees that another LF follows, so the find below cannot fail.
        if (line >= last_byte) {
            copy.append(old.substr(keep));
            break;
        }
        const std::size_t lf = old.find('\n', line);
        copy.append(old.substr(keep, lf + 1 - keep));
        line = lf + 1;
    }
    // An outdent that found no TAB to remove ends here, without an undo step and without marking
    // the document changed.
    if (copy == old) return;

    const std::uint64_t old_cursor = state.cursor;
    const Clock::time_point now = state.clock();
    // From here on `old` and `text` describe the text before the edit; only the numbers taken from
    // them earlier are still used.
    TextEdit previous = install_text(state, std::move(copy));
    push_undo(state, {{std::move(previous)}, old_cursor});
    state.last_edit = now;
    state.anchor = first;
    const std::int64_t end = static_cast<std::int64_t>(last_end) + delta;
    // The selection is reset to whole lines, with the last LF included if it was selected before.
    // Indenting "a\nb\n" with 0 to 2 selected gives last_end = 1 and delta = 1, so the selection
    // becomes 0 to 3, and a repeated Tab affects the same line.
    state.cursor = static_cast<std::uint64_t>(std::max<std::int64_t>(0, end)) + (last_end < b ? 1 : 0);
    state.cursor = std::min(state.cursor, char_count(state));
    state.dirty = true;
    state.last_modified = now;
    state.relayout = true;
}

// The copy goes below the original and the caret to the copy's start, e + 1 in both branches. The
// last line has no LF to insert after, so the break goes in front: "ab" gets "\nab" at 2 and the
// caret lands on 3.
void duplicate_line(EditorState& state) {
    Positions text = positions(state);
    const std::uint64_t n = text.count();
    const std::uint64_t s = text.line_start(std::min(state.cursor, n));
    const std::uint64_t e = text.line_end(s);
    const std::string line(text.slice(s, e));
    if (e < n) {
        commit_replace(state, e + 1, e + 1, line + "\n", e + 1, true);
    } else {
        commit_replace(state, n, n, "\n" + line, e + 1, true);
    }
}

void delete_word(EditorState& state, bool forward) {
    if (has_selection(state)) {
        replace_selection(state, "", true);
        return;
    }
    const std::uint64_t c = std::min(state.cursor, char_count(state));
    Positions text = positions(state);
    const std::uint64_t b = forward ? next_word_boundary(text, c) : prev_word_boundary(text, c);
    // No boundary to move to, as at either edge of the text: nothing is deleted.
    if (b == c) return;
    const std::uint64_t lo = std::min(b, c), hi = std::max(b, c);
    // As with Backspace and Delete, an image line is never joined to the
    // line next to it: the word boundary may lie across its LF.
    if (on_image_line(state, lo) || on_image_line(state, hi)) return;
    commit_replace(state, lo, hi, "", lo, false);
}

void delete_line(EditorState& state) {
    if (on_image_line(state, state.cursor)) return;
    Positions text = positions(state);
    const std::uint64_t n = text.count();
    const std::uint64_t s = text.line_start(std::min(state.cursor, n));
    const std::uint64_t e = text.line_end(s);
    // The line's own LF goes with it. The last line has none, and the break before it stays:
    // deleting "b" in "a\nb" leaves "a\n" with the caret on the empty last line.
    const std::uint64_t to = e < n ? e + 1 : e;
    commit_replace(state, s, to, "", s, true);
}

// Swaps the line with its neighbour by replacing both in one edit. The LF between them is written
// anew and the one after the lower line is left untouched, so a last line without an LF can be
// swapped too.
void move_line(EditorState& state, bool up) {
    if (on_image_line(state, state.cursor)) return;
    Positions text = positions(state);
    const std::uint64_t n = text.count();
    const std::uint64_t p = std::min(state.cursor, n);
    const std::uint64_t s = text.line_start(p);
    const std::uint64_t e = text.line_end(p);
    const std::string current(text.slice(s, e));
    if (up) {
        if (s == 0) return;
        const std::uint64_t s0 = text.line_start(s - 1);
        const std::string previous(text.slice(s0, s - 1));
        // The caret keeps its column by moving back the length of the previous line and its LF. In
        // "ab\ncd" with the caret at 4, s = 3 and s0 = 0, which gives "cd\nab" and caret 1.
        commit_replace(state, s0, e, current + "\n" + previous, p - (s - s0), true);
    } else {
        if (e == n) return;
        const std::uint64_t e2 = text.line_end(e + 1);
        const std::string next(text.slice(e + 1, e2));
        // e2 - e is the next line's length plus one LF: in "ab\ncd" a caret at 1 moves by 3 to 4,
        // again the second column.
        commit_replace(state, s, e2, next + "\n" + current, p + (e2 - e), true);
    }
}

}  // namespace editor
