/*
 * Walks the rows from top to bottom, placing each one below the last by its height, and hands
 * those touching the visible band to a RowPainter. The painter draws a row and registers its
 * clickable parts in state.regions in the same pass, from the same coordinates, so what is seen
 * and what is clicked agree. Positions are computed in 64 bits and clamped to 32 where they become
 * rectangles. The hover fill comes first in a row, because the guides, glyphs and text are drawn
 * over it.
 */
#include "ui/nav/paint_rows.h"

#include <algorithm>

#include "base/numeric.h"
#include "i18n/texts.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_handle.h"
#include "ui/nav/panel_state.h"

namespace ui::nav {
namespace {

namespace gdi = platform::gdi;
using i18n::TextId;

constexpr COLORREF kHover = 0xEAEAEA;
constexpr COLORREF kGuide = 0xD8D8D8;
constexpr COLORREF kGlyph = 0x808080;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kText = 0x202020;
// A COLORREF holds blue in its high byte and red in the low one, so this is pure blue.
constexpr COLORREF kBlue = 0xFF0000;

// A position out of range sticks to the nearer limit; a plain cast could wrap it round to the
// other side and bring a far row into view.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void fill(HDC dc, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, COLORREF color) {
    const RECT rect{clamp32(l), clamp32(t), clamp32(r), clamp32(b)};
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    gdi::UniqueBrush brush(CreateSolidBrush(color));
    if (brush) FillRect(dc, &rect, brush.get());
}

RECT rect_of(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
    return RECT{clamp32(l), clamp32(t), clamp32(r), clamp32(b)};
}

RegionRect region_of(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
    return RegionRect{clamp32(l), clamp32(t), clamp32(r), clamp32(b)};
}

struct RowPainter {
    app::AppState& state;
    HDC dc;
    const editor::FontSet& fonts;
    // L and R bound the row, with R short of the scrollbar; C and T are the same edges moved in by
    // the padding. Hover and whole-row regions run from L to R, text ends at T.
    std::int64_t indent, L, C, R, T;
    std::int64_t list_right;  // the editor area is painted over anything beyond
    float scale;

    void text(std::string_view s, std::int64_t left, std::int64_t top, std::int64_t right,
              std::int64_t bottom, HFONT font, COLORREF color, UINT align = DT_LEFT) {
        gdi::draw_text_line(dc, s, rect_of(left, top, right, bottom), font, color, align);
    }

    void glyph(bool expanded, std::int64_t cell, std::int64_t top, std::int64_t bottom) {
        text(expanded ? "▾" : "▸", cell, top, cell + indent, bottom, fonts.body_normal, kGlyph, DT_CENTER);
    }

    void guides(std::uint64_t depth, std::int64_t top, std::int64_t bottom) {
        for (std::uint64_t i = 0; i < depth; ++i) {
            // One line for each level above the row, in the middle of that level's cell. With C at
            // 8 and an indent of 16, depth 2 gives lines at 16 and 32.
            const std::int64_t x = C + indent / 2 + static_cast<std::int64_t>(i) * indent;
            // Also bounds the loop: a huge depth costs no more steps than there are cells in the
            // list's width.
            if (x >= list_right) break;
            fill(dc, x, top, x + 1, bottom, kGuide);
        }
    }

    void region(std::string tooltip, Action action, std::int64_t l, std::int64_t t, std::int64_t r,
                std::int64_t b) {
        push_region(state.regions, std::move(tooltip), std::move(action), region_of(l, t, r, b),
                    CursorKind::Hand);
    }

    void row(const NavRow& row, std::int64_t top, std::int64_t bottom) {
        // The cap of 1,048,576 levels keeps the cast and the product in range. At an indent of 16
        // that is already some 16.7 million pixels to the right, so a deeper row loses nothing
        // visible.
        const std::int64_t X =
            C + indent * static_cast<std::int64_t>(std::min<std::uint64_t>(row.depth, 1u << 20));
        // Labels register no region, so they do not light up either. The bounds are half-open as
        // in `contains`: a pointer on the border of two rows lights the lower one alone.
        if (row.kind != NavRowKind::Label && state.input.mouse_inside && L <= state.input.mouse_x &&
            state.input.mouse_x < R && top <= state.input.mouse_y && state.input.mouse_y < bottom) {
            fill(dc, L, top, R, bottom, kHover);
        }
        switch (row.kind) {
            case NavRowKind::TopicsRoot:
                glyph(row.expanded, C, top, bottom);
                // The title stops 24 scaled pixels before T, leaving room for the count, which is
                // drawn right-aligned on the same line.
                text(i18n::text(TextId::AllTopics), C + indent, top, T - base::saturate_i32(scale * 24.0),
                     bottom, fonts.body_bold, kText);
                text(std::to_string(row.count), C + indent, top, T, bottom, fonts.small_normal, kGrey,
                     DT_RIGHT);
                region(std::string(i18n::text(TextId::AllTopicsTooltip)), ToggleTopicsRoot{}, L, top, R,
                       bottom);
                break;
            case NavRowKind::Topic: {
                guides(row.depth, top, bottom);
                if (row.has_children) glyph(row.expanded, X, top, bottom);
                // Being current outranks being closed: a closed topic that is open in the editor
                // shows blue, not grey.
                const COLORREF color = row.current ? kBlue : row.closed ? kGrey : kText;
                // An empty path has no last element, and calling back() on it would be undefined,
                // so it paints as an empty name.
                text(row.path.empty() ? std::string_view{} : std::string_view(row.path.back()), X + indent,
                     top, T, bottom, row.current ? fonts.body_bold : fonts.body_normal, color);
                region(row.text, OpenTopic{row.path}, X + indent, top, T, bottom);
                if (row.has_children) {
                    // Ends where the region of the name begins, so the two never compete. With X
                    // at 24 and an indent of 16, a click at 39 toggles and one at 40 opens the
                    // topic.
                    region(std::string(i18n::text(TextId::ExpandCollapseSubtopics)),
                           ToggleCollapsed{topic_key(row.path)}, X, top, X + indent, bottom);
                }
                break;
            }
            case NavRowKind::ClosedGroup:
                guides(row.depth, top, bottom);
                glyph(row.expanded, X, top, bottom);
                text(i18n::i18n_format(i18n::text(TextId::ClosedCount),
                                       {static_cast<unsigned long long>(row.count)}),
                     X + indent, top, T, bottom, fonts.body_normal, kGrey);
                // The whole row toggles, unlike a topic row, where the glyph and the name do
                // different things.
                region(std::string(i18n::text(TextId::ExpandCollapseClosedSubtopics)),
                       ToggleClosedGroup{row.path}, L, top, R, bottom);
                break;
            case NavRowKind::Label:
                guides(row.depth, top, bottom);
                text(row.text, X + indent, top, T, bottom, fonts.small_normal, kGrey);
                break;
            case NavRowKind::Heading: {
                // A heading is set in by its own level on top of the row's depth. With C at 8, an
                // indent of 16, scale 1 and one of each, the bar runs from 40 to 50 and the text
                // starts at 55.
                const std::int64_t levels = static_cast<std::int64_t>(
                    std::min<std::uint64_t>(row.level_indent + row.depth, 1u << 20));
                const std::int64_t bar_left = C + levels * indent;
                const std::int64_t bar_w = base::round_saturate_i32(scale * 10.0);
                const std::int64_t y = (top + bottom) / 2;
                fill(dc, bar_left, y, bar_left + bar_w, y + 1, row.current ? kBlue : kGuide);
                text(row.text, bar_left + bar_w + base::saturate_i32(scale * 5.0), top, T, bottom,
                     fonts.small_normal, row.current ? kBlue : kGrey);
                region(i18n::i18n_format("{}\n{}", {row.text, i18n::text(TextId::JumpToSection)}),
                       JumpTo{row.offset}, L, top, R, bottom);
                break;
            }
            case NavRowKind::DiaryYear:
            // Year and month rows differ just in the depth, text and key they bring, so one case
            // paints both; the key tells the toggle which group was meant.
            case NavRowKind::DiaryMonth:
                guides(row.depth, top, bottom);
                glyph(row.expanded, X, top, bottom);
                text(row.text, X + indent, top, T, bottom, fonts.body_normal, kGrey);
                region(std::string(i18n::text(TextId::ExpandCollapse)), ToggleDiaryGroup{row.key}, L, top, R,
                       bottom);
                break;
            case NavRowKind::DiaryDay: {
                guides(row.depth, top, bottom);
                // The formatter takes a date with a time, so the date is wrapped. Just the day
                // number is painted; the full date goes into the tooltip.
                base::datetime::DateTime day;
                day.date = row.date;
                text(base::datetime::format(day, "%d"), X + indent, top, T, bottom,
                     row.current ? fonts.body_bold : fonts.body_normal, row.current ? kBlue : kText);
                region(
                    i18n::i18n_format(i18n::text(TextId::DiaryYear), {base::datetime::format_date(row.date)}),
                    OpenDiary{row.date}, L, top, R, bottom);
                break;
            }
        }
    }
};

}  // namespace

void paint_nav_rows(app::AppState& state, HDC dc, const LayoutMetrics& m, const std::vector<NavRow>& rows,
                    const RowListArea& area) {
    const std::int64_t indent = base::saturate_i32(m.scale * 16.0);
    const std::int64_t L = area.left;
    const std::int64_t R = std::int64_t{area.right} - m.scrollbar_w;
    // Filled by position, so the values must follow the order of the fields. With an area from 0
    // to 300, a scrollbar of 12 and a padding of 8, C is 8, R is 288 and T is 280.
    RowPainter painter{state,         dc, state.view.fonts, indent,     L,
                       L + m.padding, R,  R - m.padding,    area.right, m.scale};
    const std::int64_t limit = std::int64_t{area.top} + area.visible_height;
    std::int64_t y = std::int64_t{area.top} - area.scroll;
    for (const NavRow& row : rows) {
        const std::int64_t bottom = y + row.height;
        // Later rows lie further down, so the first one past the limit ends the walk.
        if (y > limit) break;
        // Rows above the area are skipped but still move `y`. With top 100, scroll 50 and rows 24
        // high, the bottoms are 74, 98 and 122: the third is the first painted, starting at 98.
        if (bottom >= area.top) painter.row(row, y, bottom);
        y = bottom;
    }
}

}  // namespace ui::nav
