/*
 * Computes the rectangles of the toolbar band, its buttons, its separator and its shortcut hint
 * from the layout metrics and the client rectangle. The band sits directly above the status bar
 * and to the right of the panel; a running x position places the buttons from left to right, each
 * at least as wide as its label and padding need. What remains to the right goes to hint_lines,
 * which settles on one line, two or none. Text widths come from the caller's measuring function,
 * so nothing is drawn here.
 */
#include "ui/toolbar/toolbar_layout.h"

#include <algorithm>

#include "i18n/texts.h"

namespace ui::toolbar {

namespace {

constexpr std::string_view kSeparator = " · ";

// A text without the separator comes back as one item, and an empty text as one empty item, so the
// result is never empty. The views point into `text`, whose characters must outlive them.
std::vector<std::string_view> split_items(std::string_view text) {
    std::vector<std::string_view> items;
    for (;;) {
        const std::size_t at = text.find(kSeparator);
        if (at == std::string_view::npos) break;
        items.push_back(text.substr(0, at));
        text.remove_prefix(at + kSeparator.size());
    }
    items.push_back(text);
    return items;
}

std::string join_items(const std::vector<std::string_view>& items, std::size_t begin, std::size_t end) {
    std::string joined;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin) joined += kSeparator;
        joined += items[i];
    }
    return joined;
}

}  // namespace

std::vector<HintLine> hint_lines(std::string_view hint, std::int32_t left, std::int32_t right,
                                 std::int32_t top, std::int32_t bottom, std::int32_t toolbar_h,
                                 const TextWidth& small_width) {
    if (right <= left) return {};
    if (small_width(hint) <= std::max(1, right - left))
        return {{{left, top, right, bottom}, std::string(hint), true}};
    const std::vector<std::string_view> items = split_items(hint);
    // Rounded up, so the first line takes the odd item: five items split into 3 and 2, and a
    // single item leaves the second line empty.
    const std::size_t first = (items.size() + 1) / 2;
    const std::int32_t middle = top + toolbar_h / 2;
    return {{{left, top, right, middle}, join_items(items, 0, first), false},
            {{left, middle, right, bottom}, join_items(items, first, items.size()), false}};
}

ToolbarLayout toolbar_layout(const LayoutMetrics& m, const Rect& c, const TextWidth& small_width) {
    using i18n::TextId;
    ToolbarLayout t;
    const std::int32_t tx = m.panel_w + m.splitter_gap;
    const std::int32_t st = c.bottom - m.status_h;
    const std::int32_t tt = st - m.toolbar_h;
    t.band = {tx, tt, c.right, st};
    const std::int32_t bh = std::max(m.small_line_height + 6, m.toolbar_h - 8);
    // Centres the buttons in the band. With toolbar_h 36 and line height 16, bh is 28 and top is
    // tt + 4; with line height 30, bh is 36 and top is tt.
    const std::int32_t top = tt + (m.toolbar_h - 8 - bh) / 2 + 4;
    const std::int32_t bottom = top + bh;
    const auto min_width = static_cast<std::int32_t>(34.0f * m.scale);

    std::int32_t x = tx + m.padding;
    // Advances the shared x, so the order of the calls is the order on screen.
    const auto button = [&](std::string label, std::string tooltip, nav::Action action, std::int32_t least,
                            std::int32_t gap) {
        const std::int32_t w = std::max(least, small_width(label) + 2 * m.padding);
        t.buttons.push_back(
            {{x, top, x + w, bottom}, std::move(label), std::move(tooltip), std::move(action)});
        x += w + gap;
    };
    for (std::uint64_t level = 1; level <= 5; ++level) {
        button(i18n::i18n_format(i18n::text(TextId::HeadingButton), {level}),
               i18n::i18n_format(i18n::text(TextId::HeadingTooltip), {level}), nav::ToggleHeading{level},
               min_width, 4);
    }
    x += m.padding;
    button(std::string(i18n::text(TextId::BoldButton)), std::string(i18n::text(TextId::BoldTooltip)),
           nav::ToggleBold{}, min_width, 4);
    button(std::string(i18n::text(TextId::ItalicButton)), std::string(i18n::text(TextId::ItalicTooltip)),
           nav::ToggleItalic{}, min_width, 4);
    t.separator = {x + m.padding, top, x + m.padding + 1, bottom};
    x += 2 * m.padding;
    button(std::string(i18n::text(TextId::DividerButton)), "Ctrl+Shift+Enter", nav::InsertTimeDivider{}, 0,
           m.padding);
    button(std::string(i18n::text(TextId::ImageButton)), std::string(i18n::text(TextId::ImageTooltip)),
           nav::InsertImage{}, 0, m.padding);

    const std::int32_t right = c.right - m.padding;
    // Buttons that run past the right edge make left equal to right, and hint_lines then returns
    // no line.
    const std::int32_t left = std::min(x + m.padding, right);
    t.hint = hint_lines(i18n::text(TextId::ShortcutHints), left, right, tt, st, m.toolbar_h, small_width);
    return t;
}

}  // namespace ui::toolbar
