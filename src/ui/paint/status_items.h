#pragma once
// What the status bar shows and where; no window code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "editor/layout/visual_line.h"
#include "ui/layout.h"
#include "ui/text_width.h"

namespace ui::paint {

inline constexpr std::uint32_t kStatusText = 0x202020;
inline constexpr std::uint32_t kStatusGrey = 0x808080;
inline constexpr std::uint32_t kStatusRed = 0x0000C0;
inline constexpr std::uint32_t kStatusOrange = 0x006AB8;

struct LineColumn {
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    bool operator==(const LineColumn&) const = default;
};

// Line = 1 + the LFs before the caret, column = characters since the line's
// start + 1, the caret taken at most at the end. `lines` is the text's fresh
// layout; with it the answer needs no walk over the text.
[[nodiscard]] LineColumn caret_line_column(std::string_view text, std::uint64_t cursor,
                                           const std::vector<editor::VisualLine>& lines);

struct StatusInputs {
    bool dirty = false;
    std::optional<base::datetime::DateTime> last_saved;
    LineColumn caret;
    const std::optional<std::string>* hover_tip = nullptr;
    const std::optional<std::string>* status_error = nullptr;
    bool changed_outside = false;
};

struct StatusItem {
    std::string text;
    std::uint32_t color = kStatusGrey;  // COLORREF
    Rect rect;
};

// Left to right from `padding`; items are not cut at the window's edge.
[[nodiscard]] std::vector<StatusItem> status_items(const LayoutMetrics& m, const Rect& client,
                                                   const StatusInputs& in, const TextWidth& small_width);

}  // namespace ui::paint
