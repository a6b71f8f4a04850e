/*
 * Places the header's items in one row without drawing anything: a pass from the right edge sets
 * Settings and Search all, then a pass from the left sets the memo tabs and the New-memo button.
 * The right pass comes first because the x it leaves behind bounds the tabs. Widths come from the
 * caller's measuring function, which must measure in the font the items are drawn with.
 */
#include "ui/paint/header_layout.h"

#include <algorithm>

#include "i18n/texts.h"

namespace ui::paint {

std::vector<HeaderItem> header_layout(const LayoutMetrics& m, const Rect& c,
                                      const std::vector<std::string>& memos, const std::string* open_memo,
                                      const TextWidth& body_width) {
    using i18n::TextId;
    std::vector<HeaderItem> items;
    const std::int32_t hb = c.top + m.header_h;
    // The buttons are centred in the band but stay at least a text line plus 4 high: with hb 40,
    // padding 6 and line height 18, bh is max(22, 28) = 28 and top is 6.
    const std::int32_t bh = std::max(m.line_height + 4, hb - 2 * m.padding);
    const std::int32_t top = (hb - bh) / 2;
    const std::int32_t bottom = top + bh;

    // 64-bit sums: a long memo name cannot wrap the running x around.
    std::int64_t xr = std::int64_t{c.right} - m.padding;
    const auto right_button = [&](std::string label, std::string tooltip, nav::Action action) {
        const std::int64_t w = std::int64_t{body_width(label)} + 2 * m.padding;
        HeaderItem item;
        item.rect = {static_cast<std::int32_t>(xr - w), top, static_cast<std::int32_t>(xr), bottom};
        item.label = std::move(label);
        item.tooltip = std::move(tooltip);
        item.action = std::move(action);
        xr = item.rect.left - std::int64_t{m.padding};
        items.push_back(std::move(item));
    };
    const std::string settings(i18n::text(TextId::SettingsButton));
    right_button(settings, settings, nav::OpenSettings{});
    right_button(std::string(i18n::text(TextId::SearchIcon)), std::string(i18n::text(TextId::SearchAllTitle)),
                 nav::OpenSearchAll{});

    const std::string new_memo(i18n::text(TextId::NewMemoButton));
    const std::int64_t nw = std::int64_t{body_width(new_memo)} + 2 * m.padding;
    // Keeps room for the New-memo button: a tab that ends exactly at limit moves x to xr - nw, so
    // that button ends at xr, one padding left of Search all.
    const std::int64_t limit = std::max<std::int64_t>(m.padding, xr - nw - m.padding);
    std::int64_t x = m.padding;
    for (const std::string& name : memos) {
        const std::int64_t w = std::int64_t{body_width(name)} + 2 * m.padding;
        if (x + w > limit) break;  // this memo and every later one get no tab
        HeaderItem tab;
        tab.kind = HeaderItemKind::MemoTab;
        tab.rect = {static_cast<std::int32_t>(x), top, static_cast<std::int32_t>(x + w), bottom};
        tab.label = name;
        tab.tooltip = name;
        tab.action = nav::OpenMemo{name};
        // Matched by name; no tab is marked when open_memo is null.
        tab.open_memo = open_memo != nullptr && *open_memo == name;
        items.push_back(std::move(tab));
        x += w + m.padding;
    }
    if (x + nw <= std::int64_t{c.right} - m.padding) {
        HeaderItem item;
        item.rect = {static_cast<std::int32_t>(x), top, static_cast<std::int32_t>(x + nw), bottom};
        item.label = new_memo;
        item.tooltip = std::string(i18n::text(TextId::NewMemoTooltip));
        item.action = nav::NewMemo{};
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace ui::paint
