#pragma once
// The layout with the editor's fonts, the measurer and the image cache.

#include "editor/editor_state.h"
#include "editor/fonts/font_set.h"
#include "editor/fonts/text_measurer.h"
#include "editor/layout/visual_line.h"

namespace editor {

void layout_lines(EditorState& state, TextMeasurer& measurer, const FontSet& fonts,
                  const TextLayoutParams& params);

}  // namespace editor
