#pragma once
// Lays out the editor's text into visual lines, carries out scroll requests
// and keeps the caret in view.

#include <cstdint>

#include "editor/editor_state.h"
#include "editor/layout/layout_measure.h"
#include "editor/layout/visual_line.h"

namespace editor {

// Brings the visual lines up to date when `relayout` is set or the layout
// key changed, laying out again only what the recorded text changes, a new
// width or new fonts reach (a request with neither lays out nothing), then
// carries out a pending scroll request. Fills x and runs for the segments
// near the view and the caret (see text_layout.h).
void layout_lines(EditorState& state, LayoutMeasure& measure, const TextLayoutParams& params);

// A segment with its x offsets and runs, filled now when it lies far from
// the view and the caret (a caret rule crossing a tall image line needs them).
const VisualLine& shaped_line(EditorState& state, std::size_t index);

struct CaretRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t height = 0;
    friend bool operator==(const CaretRect&, const CaretRect&) = default;
};

// In view coordinates.
[[nodiscard]] CaretRect caret_rect(const EditorState& state);
void scroll_caret_into_view(EditorState& state);

}  // namespace editor
