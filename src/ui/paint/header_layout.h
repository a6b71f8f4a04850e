#pragma once
// Where the header's buttons and memo tabs go; no window code.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/layout.h"
#include "ui/nav/action.h"
#include "ui/text_width.h"

namespace ui::paint {

enum class HeaderItemKind : std::uint8_t { Button, MemoTab };

struct HeaderItem {
    HeaderItemKind kind = HeaderItemKind::Button;
    Rect rect;
    std::string label;
    std::string tooltip;
    nav::Action action;
    bool open_memo = false;  // the tab of the memo in the editor
};

// In the order their regions are pushed: Settings, Search all, the memo tabs
// that fit, then the New-memo button when it fits.
[[nodiscard]] std::vector<HeaderItem> header_layout(const LayoutMetrics& m, const Rect& client,
                                                    const std::vector<std::string>& memos,
                                                    const std::string* open_memo,
                                                    const TextWidth& body_width);

}  // namespace ui::paint
