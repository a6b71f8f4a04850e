#include "editor/fonts/layout_lines_gdi.h"

#include "editor/fonts/font_measure.h"
#include "editor/images/image_cache.h"
#include "editor/layout/layout_lines.h"
#include "storage/assets/image_location.h"

namespace editor {

void layout_lines(EditorState& state, TextMeasurer& measurer, const FontSet& fonts,
                  const TextLayoutParams& params) {
    ImageCache& cache = image_cache_of(state);
    FontLayoutMeasure measure(
        fonts, measurer,
        [&state, &cache](std::string_view reference) {
            return image_natural_size(
                cache, storage::resolve_image_path(state.document_path, state.section_dir, reference));
        },
        cache.generation);
    // Text segments need no image sizes; the fonts and the measurer outlive the editor's use of them.
    state.layout_memory.on_demand = std::make_shared<FontLayoutMeasure>(
        fonts, measurer, FontLayoutMeasure::NaturalSize{}, cache.generation);
    layout_lines(state, measure, params);
}

}  // namespace editor
