// Caret movement: by character, word, visual line, page, line ends and text
// edges. A caret never rests between two hidden marker characters nor between
// a CR and its LF.

#include <algorithm>
#include <cstdlib>

#include "base/panic.h"
#include "editor/char_class.h"
#include "editor/layout/layout_lines.h"
#include "editor/line_ops.h"

namespace editor {

std::uint64_t next_word_boundary(Positions& text, std::uint64_t p) {
    const std::uint64_t n = text.count();
    p = std::min(p, n);
    while (p < n && is_word_char(text.at(p))) ++p;
    while (p < n && is_space_char(text.at(p))) ++p;
    return p;
}

std::uint64_t prev_word_boundary(Positions& text, std::uint64_t p) {
    p = std::min(p, text.count());
    std::uint64_t spaces = 0;
    while (spaces < p && is_space_char(text.at(p - 1 - spaces))) ++spaces;
    if (spaces == p) return 0;
    std::uint64_t r = p - spaces;
    while (r > 0 && is_word_char(text.at(r - 1))) --r;
    return r;
}

namespace {

// True when the characters at e and e - 1 of the line lie in one hidden run.
bool between_hidden_markers(const VisualLine& line, std::uint64_t e) {
    if (e == 0) return false;  // nothing before the line's first character
    // The runs are in order and do not overlap.
    const auto run = std::partition_point(line.runs.begin(), line.runs.end(),
                                          [&](const StyleRun& r) { return r.end <= e - 1; });
    if (run == line.runs.end() || run->start > e - 1) return false;
    return run->style == CharStyle::Hidden && e < run->end;
}

// The visual line of a position, checked: callers have lines.
std::size_t index_at(const EditorState& state, std::uint64_t p) {
    const auto i = visual_line_at(state.lines, p);
    VELLORAN_CHECK(i.has_value());
    return *i;
}

bool inside_hidden_run(EditorState& state, std::uint64_t a) {
    if (state.lines.empty()) return false;
    const VisualLine& line = shaped_line(state, index_at(state, a));
    if (a < line.start_char || a >= line.end_char) return false;
    return between_hidden_markers(line, a - line.start_char + line.offset_in_line);
}

// Where the caret ends a text line: before a CR that ends it.
std::uint64_t caret_end(Positions& text, const VisualLine& line) {
    return text.inside_cr_lf(line.end_char) ? line.end_char - 1 : line.end_char;
}

// The start of the visual line after line i, or line i's end when it is the last.
std::uint64_t after_line(const EditorState& state, std::size_t i) {
    return i + 1 < state.lines.size() ? state.lines[i + 1].start_char : state.lines[i].end_char;
}

void settle(EditorState& state, std::uint64_t cursor, bool extend) {
    state.cursor = cursor;
    if (!extend) state.anchor = cursor;
}

void forget_column(EditorState& state) {
    state.sticky_x.reset();
    state.search.hit_highlight.reset();
}

std::int32_t x_of(const VisualLine& line, std::uint64_t p) {
    if (line.x.empty()) return 0;
    const std::uint64_t c = p < line.start_char ? 0 : p - line.start_char;
    return line.x[std::min<std::uint64_t>(c, line.x.size() - 1)];
}

// The character boundary of a line nearest to the view x; ties go left.
std::uint64_t boundary_at(const VisualLine& line, std::int32_t d) {
    if (d <= 0 || line.x.size() < 2) return 0;
    std::size_t k =
        static_cast<std::size_t>(std::upper_bound(line.x.begin(), line.x.end(), d) - line.x.begin());
    k = std::min(k, line.x.size() - 1);
    if (k > 0 && std::abs(std::int64_t{line.x[k]} - d) >= std::abs(std::int64_t{line.x[k - 1]} - d)) --k;
    return k;
}

}  // namespace

std::uint64_t next_word_boundary(std::string_view text, std::uint64_t p) {
    PositionCache cache;
    Positions pos(text, cache);
    return next_word_boundary(pos, p);
}

std::uint64_t prev_word_boundary(std::string_view text, std::uint64_t p) {
    PositionCache cache;
    Positions pos(text, cache);
    return prev_word_boundary(pos, p);
}

std::uint64_t skip_hidden_markers(EditorState& state, std::uint64_t a) {
    const std::uint64_t n = char_count(state);
    if (a == 0 || a >= n) return a;
    while (inside_hidden_run(state, a)) {
        ++a;
        if (a >= n) break;
    }
    return a;
}

void move_horizontal(EditorState& state, bool right, bool extend) {
    Positions text = positions(state);
    const std::uint64_t n = text.count();
    const std::uint64_t p = std::min(state.cursor, n);
    std::uint64_t target = p;
    if (right) {
        if (p < n) {
            target = p + 1;
            if (text.inside_cr_lf(target)) ++target;
            if (const auto i = visual_line_at(state.lines, p)) {
                const VisualLine& line = state.lines[*i];
                if (line.image) {
                    target = after_line(state, *i);
                } else if (p == caret_end(text, line)) {
                    // At the line's end with an image line next: past that too.
                    const std::size_t next = index_at(state, line.end_char + 1);
                    if (next != *i && state.lines[next].image) target = after_line(state, next);
                }
            }
        }
        target = skip_hidden_markers(state, std::min(target, n));
    } else if (p > 0) {
        const VisualLine* before = line_at(state, p - 1);
        if (before && before->image) {
            target = before->start_char == 0 ? 0 : before->start_char - 1;
        } else {
            target = p - 1;
        }
        if (text.inside_cr_lf(target)) --target;
        // Back over hidden markers: Left crosses a run that Right would
        // otherwise put the caret back behind.
        while (target > 0 && inside_hidden_run(state, target)) --target;
    }
    settle(state, std::min(target, n), extend);
    forget_column(state);
}

void move_vertical(EditorState& state, bool up, bool extend) {
    Positions text = positions(state);
    const std::uint64_t n = text.count();
    const std::uint64_t p = std::min(state.cursor, n);
    const auto& lines = state.lines;
    if (lines.empty()) {
        if (!state.sticky_x) state.sticky_x = state.text_left;
        settle(state, p, extend);
        return;
    }
    const std::size_t last = lines.size() - 1;
    std::size_t f = index_at(state, p);
    if (lines[f].image && p < after_line(state, f)) f = up ? (f > 0 ? f - 1 : 0) : std::min(f + 1, last);

    std::int32_t x;
    if (state.sticky_x) {
        x = *state.sticky_x;
    } else {
        x = x_of(shaped_line(state, f), p) + state.text_left;
        state.sticky_x = x;
    }

    std::optional<std::size_t> target;
    std::optional<std::uint64_t> edge;  // only image lines lie that way
    if (up) {
        std::size_t h = f;
        if (h > 0) --h;
        while (lines[h].image && h > 0) --h;
        if (lines[h].image) {
            edge = 0;
        } else {
            target = h;
        }
    } else if (f == last) {
        if (lines[f].image) {
            edge = n;
        } else {
            target = f;
        }
    } else {
        std::size_t h = f + 1;
        while (lines[h].image && h < last) ++h;
        if (lines[h].image) {
            edge = n;
        } else {
            target = h;
        }
    }

    if (target) {
        const VisualLine& line = shaped_line(state, *target);
        std::uint64_t pos = std::min(line.start_char + boundary_at(line, x - state.text_left), n);
        if (text.inside_cr_lf(pos)) --pos;
        settle(state, skip_hidden_markers(state, pos), extend);
    } else {
        settle(state, skip_hidden_markers(state, std::min(*edge, n)), extend);
        state.search.hit_highlight.reset();
    }
}

void move_home_end(EditorState& state, bool end, bool extend) {
    Positions text = positions(state);
    const std::uint64_t n = text.count();
    std::uint64_t target = 0;
    if (const auto i = visual_line_at(state.lines, state.cursor)) {
        const VisualLine& line = state.lines[*i];
        if (!end) {
            target = line.start_char;
        } else if (line.image) {
            target = after_line(state, *i);
        } else {
            target = caret_end(text, line);
        }
    }
    settle(state, skip_hidden_markers(state, std::min(target, n)), extend);
    forget_column(state);
}

void move_word(EditorState& state, bool forward, bool extend) {
    Positions text = positions(state);
    const std::uint64_t b =
        forward ? next_word_boundary(text, state.cursor) : prev_word_boundary(text, state.cursor);
    settle(state, skip_hidden_markers(state, std::min(b, text.count())), extend);
    forget_column(state);
}

void move_to_text_edge(EditorState& state, bool end, bool extend) {
    settle(state, end ? char_count(state) : 0, extend);
    forget_column(state);
}

void page_move(EditorState& state, bool up, bool extend) {
    const std::int32_t steps = std::max(1, state.view_height / std::max(1, state.laid_line_height));
    for (std::int32_t i = 0; i < steps; ++i) move_vertical(state, up, true);
    if (!extend) state.anchor = state.cursor;
}

void leave_image_line(EditorState& state) {
    auto i = visual_line_at(state.lines, state.cursor);
    if (!i || !state.lines[*i].image) return;
    // Past a run of image lines too: a caret left on the next one would let
    // a typed tab break it.
    while (*i + 1 < state.lines.size() && state.lines[*i + 1].image) ++*i;
    state.cursor = state.anchor = std::min(after_line(state, *i), char_count(state));
}

}  // namespace editor
