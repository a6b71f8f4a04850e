/*
 * Connects the editor state with the text layout: it decides when the visual lines must be
 * rebuilt, stores the sizes they were laid out for, and turns scroll requests into offsets. Edits
 * are noted first, layout_lines then rebuilds, scrolls and shapes the segments near the view, and
 * the caret functions read the result. They rely on the lines and the laid_ fields belonging to
 * the same layout.
 */
#include "editor/layout/layout_lines.h"

#include <algorithm>
#include <limits>

#include "base/panic.h"
#include "editor/layout/text_layout.h"

namespace editor {
namespace {

// The furthest offset is content minus view, or 0 when the content fits: content 500 in a view of
// 200 scrolls to 300 at most.
std::int32_t clamp_scroll(std::int64_t value, std::int64_t content, std::int64_t view) {
    const std::int64_t top = std::max<std::int64_t>(0, content - view);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, top));
}

bool key_changed(const EditorState& s, const TextLayoutParams& p) {
    return p.view_w != s.laid_view_width || p.view_h != s.laid_view_height ||
           p.line_height != s.laid_line_height || p.padding != s.laid_padding || p.gutter != s.laid_gutter ||
           p.wrap != s.laid_wrap;
}

}  // namespace

// Call this after the edit: the old size is worked out backwards from the text as it is now. With
// 12 bytes after [3, 5) became [3, 9), the old size is 12 - 6 + 2 = 8.
void note_layout_text_change(EditorState& state, std::size_t start, std::size_t old_end,
                             std::size_t new_end) {
    const std::uint64_t old_size = state.text.size() - (new_end - start) + (old_end - start);
    note_text_range(state.layout_memory, start, old_end, new_end, old_size);
}

void layout_lines(EditorState& state, LayoutMeasure& measure, const TextLayoutParams& params) {
    // Lines set from outside the layout are laid out again.
    const bool foreign = !state.layout_memory.laid || state.lines.data() != state.layout_memory.lines_data ||
                         state.lines.size() != state.layout_memory.lines_size;
    if (state.relayout || foreign || key_changed(state, params)) {
        std::optional<ImageSizePreview> preview;
        if (state.resize_preview)
            preview = ImageSizePreview{state.resize_preview->line_pos, state.resize_preview->width,
                                       state.resize_preview->height};
        const LayoutRebuild r =
            rebuild_lines(state.text, params, preview, measure, state.layout_memory, state.lines);
        state.content_width = r.content_width;
        state.content_height = r.content_height;
        state.laid_view_width = params.view_w;
        state.laid_view_height = params.view_h;
        state.laid_line_height = params.line_height;
        state.laid_padding = params.padding;
        state.laid_gutter = params.gutter;
        state.laid_wrap = params.wrap;
        state.text_left = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t{params.padding} + params.gutter, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max()));
        state.relayout = false;
        // The new content may be smaller than the old, so an offset that was valid before can now
        // lie past its end.
        state.scroll_y = clamp_scroll(state.scroll_y, state.content_height, params.view_h);
        state.scroll_x = clamp_scroll(state.scroll_x, state.content_width, params.view_w);
    }

    std::optional<std::uint64_t> target;
    // A line request wins over a character request and clears both, so that the loser does not
    // scroll the view on the next call.
    if (state.scroll_to_line) {
        const std::uint32_t n = *state.scroll_to_line;
        state.scroll_to_line.reset();
        state.scroll_to_char.reset();
        if (state.lines.empty()) {
            target = char_count(state);
        } else {
            // The requested number counts from 0 and line_no from 1. The segments of a wrapped
            // line share their number, so the lower bound is the first of them. A number past the
            // end goes to the first line.
            const auto it =
                std::lower_bound(state.lines.begin(), state.lines.end(), std::uint64_t{n} + 1,
                                 [](const VisualLine& v, std::uint64_t want) { return v.line_no < want; });
            target = it == state.lines.end() ? state.lines.front().start_char : it->start_char;
        }
    } else if (state.scroll_to_char) {
        target = *state.scroll_to_char;
        state.scroll_to_char.reset();
    }
    if (target && !state.lines.empty()) {
        const auto i = visual_line_at(state.lines, *target);
        VELLORAN_CHECK(i.has_value());
        const VisualLine& v = state.lines[*i];
        // Puts the line a third of the way down the view: y 900 in a view of 300 scrolls to 800,
        // unless the content ends too early for that.
        const std::int64_t top = std::max<std::int64_t>(0, std::int64_t{v.y} - state.view_height / 3);
        state.scroll_y = static_cast<std::int32_t>(std::min<std::int64_t>(
            top, std::max<std::int64_t>(0, std::int64_t{state.content_height} - state.view_height)));
        state.scroll_x = clamp_scroll(state.scroll_x, state.content_width, state.view_width);
    }
    // Runs even when nothing was laid out again, since the scroll offset or the caret may have
    // moved on its own.
    shape_near(state.text, state.scroll_y, params.view_h, state.cursor, measure, state.layout_memory,
               state.lines);
}

// An empty x means not yet shaped, as shaping stores at least the offset 0. The reference points
// into state.lines and ends with the next change of that table.
const VisualLine& shaped_line(EditorState& state, std::size_t index) {
    VELLORAN_CHECK(index < state.lines.size());
    if (state.lines[index].x.empty() && state.layout_memory.on_demand)
        shape_segment(state.text, *state.layout_memory.on_demand, state.layout_memory, state.lines, index);
    return state.lines[index];
}

CaretRect caret_rect(const EditorState& state) {
    const VisualLine* v = line_at(state, state.cursor);
    if (v == nullptr) return {state.text_left, state.laid_padding, state.laid_line_height};
    const std::uint64_t count = v->end_char - v->start_char;
    // The caret may stand outside the segment's characters, so its index is held between 0 and
    // their count. A segment without offsets puts the caret at the left edge of the text.
    const std::uint64_t c = state.cursor < v->start_char ? 0 : std::min(state.cursor - v->start_char, count);
    std::int32_t offset = 0;
    if (!v->x.empty()) offset = c < v->x.size() ? v->x[c] : v->x.back();
    const auto sat = [](std::int64_t x) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    return {sat(std::int64_t{offset} + state.text_left - state.scroll_x),
            sat(std::int64_t{v->y} - state.scroll_y), std::max(v->height, state.laid_line_height)};
}

// Moves the view no further than needed. With scroll 100, view height 200 and a caret 20 high at
// view y 210, its bottom is at 330 in the content, so the scroll becomes 130. To the right, the
// padding and 2 more pixels stay free.
void scroll_caret_into_view(EditorState& state) {
    const CaretRect r = caret_rect(state);
    std::int64_t sy = state.scroll_y;
    const std::int64_t bottom = std::int64_t{state.scroll_y} + r.y + r.height;
    if (r.y < 0)
        sy = std::int64_t{state.scroll_y} + r.y;
    else if (bottom > std::int64_t{state.scroll_y} + state.view_height)
        sy = bottom - state.view_height;
    std::int64_t sx = state.scroll_x;
    const std::int64_t cx = std::int64_t{r.x} + state.scroll_x;
    if (cx < std::int64_t{state.text_left} + state.scroll_x)
        sx = std::max<std::int64_t>(0, cx - state.text_left);
    else if (cx > std::int64_t{state.scroll_x} + state.view_width - state.laid_padding - 2)
        sx = cx - state.view_width + state.laid_padding + 2;
    state.scroll_y = clamp_scroll(sy, state.content_height, state.view_height);
    state.scroll_x = clamp_scroll(sx, state.content_width, state.view_width);
}

}  // namespace editor
