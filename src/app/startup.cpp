/*
 * Works out the main window's rectangle, reads a start document's name and builds the error for a
 * window that could not be made. The functions depend only on their arguments and on the helpers
 * they call.
 */
#include "app/startup.h"

#include <algorithm>

#include "base/numeric.h"
#include "i18n/texts.h"

namespace app {

WindowPlacement main_window_placement(std::int32_t sw, std::int32_t sh, std::uint32_t dpi) {
    const float s = static_cast<float>(std::max<std::uint32_t>(dpi, 96)) / 96.0f;
    WindowPlacement p;
    // The screen limit applies before the minimum, so the minimum wins on a tiny screen. At 1920 ×
    // 1080 and 144 dpi the width is 1650 and the height is cut from 1140 to 1000, which gives x
    // 135 and y 40.
    p.width = std::max(640, std::min(sw - 40, base::saturate_i32(1100.0f * s)));
    p.height = std::max(420, std::min(sh - 80, base::saturate_i32(760.0f * s)));
    // A window wider than the screen would get a negative x; zero keeps its left edge visible.
    p.x = std::max(0, (sw - p.width) / 2);
    p.y = std::max(0, (sh - p.height) / 2);
    return p;
}

std::optional<base::Result<storage::DocId>> start_document_from(std::optional<std::string_view> value) {
    if (!value) return std::nullopt;
    return storage::parse_doc_id(*value);
}

base::Error window_creation_error(std::string_view title, unsigned long code) {
    return base::make_error(
        i18n::i18n_format("CreateWindowExW({}) 失败：{}", {std::string(title), base::os_error_text(code)}));
}

}  // namespace app
