/*
 * Paints the left panel from top to bottom and records the click regions for what it draws. A
 * paint first checks for folder changes, so that the row lists it fetches next are current. It
 * then settles the heights the two sections share and draws Topics, then Diary, with the drag
 * feedback last so that it lies on top. The rows come from memos in the panel state, and the
 * scroll offsets are clamped here and written back for later use. Between paints a window timer
 * repeats the folder check and asks for a repaint when something changed.
 */
#include "ui/nav/panel_paint.h"

#include <algorithm>

#include "base/numeric.h"
#include "i18n/texts.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_handle.h"
#include "storage/topics/topic_path_ops.h"
#include "ui/main_window.h"
#include "ui/nav/drop_rules.h"
#include "ui/nav/folder_watch.h"
#include "ui/nav/paint_rows.h"
#include "ui/nav/panel_geometry.h"
#include "ui/nav/panel_state.h"
#include "ui/nav/rows.h"
#include "ui/repaint.h"
#include "ui/text_area.h"

namespace ui::nav {
namespace {

namespace gdi = platform::gdi;
namespace dt = base::datetime;
using i18n::TextId;

constexpr UINT kNavWatchMs = 500;
constexpr COLORREF kPanel = 0xF3F3F3;
constexpr COLORREF kLine = 0xC8C8C8;
constexpr COLORREF kHover = 0xEAEAEA;
constexpr COLORREF kButton = 0xE9E9E9;
constexpr COLORREF kButtonHover = 0xDEDEDE;
constexpr COLORREF kText = 0x202020;
constexpr COLORREF kGlyph = 0x808080;
constexpr COLORREF kThumb = 0xCDCDCD;
// A COLORREF holds its bytes as 0x00BBGGRR, so this is pure blue, not red. The greys above read
// the same in either order.
constexpr COLORREF kBlue = 0xFF0000;

// An empty or inverted rectangle paints nothing, as happens when a low window leaves no room
// between header and status bar. If the brush cannot be created, the area is left as it was.
void fill(HDC dc, const RECT& r, COLORREF color) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    gdi::UniqueBrush brush(CreateSolidBrush(color));
    if (brush) FillRect(dc, &r, brush.get());
}

// The right and bottom edges are excluded, so two rectangles that share an edge are not both
// hovered. The mouse_inside test comes first because the coordinates mean nothing once the pointer
// has left.
bool under_mouse(const app::AppState& state, const RECT& r) {
    return state.input.mouse_inside && r.left <= state.input.mouse_x && state.input.mouse_x < r.right &&
           r.top <= state.input.mouse_y && state.input.mouse_y < r.bottom;
}

RegionRect region_of(const RECT& r) { return RegionRect{r.left, r.top, r.right, r.bottom}; }

// The thumb sits two pixels inside the scrollbar strip on either side: a panel 240 wide with a
// strip of 10 gives x from 232 to 238. Without a thumb from list_thumb nothing is drawn.
void paint_thumb(HDC dc, const LayoutMetrics& m, const RECT& list, std::int64_t total, std::int32_t scroll) {
    const auto thumb = list_thumb(list.top, list.bottom - list.top, total, scroll);
    if (!thumb) return;
    const RECT r{m.panel_w - m.scrollbar_w + 2, thumb->top, m.panel_w - 2, thumb->top + thumb->height};
    gdi::fill_round_rect(dc, r, 4, kThumb, false, 0);
}

std::optional<dt::Date> open_diary_day(const app::AppState& state) {
    if (!state.notes.open_doc) return std::nullopt;
    if (const auto* day = state.notes.open_doc->id.as_diary()) return day->date;
    return std::nullopt;
}

// Carries what was just painted to the drag feedback, which needs the same rows, area and clamped
// offset to find the row under the pointer. The row pointer borrows the memo's list, so use it
// within the same paint.
struct TopicsSection {
    const std::vector<NavRow>* rows = nullptr;
    RECT list{};
    std::int32_t scroll = 0;
};

// Here hb is the top of the section, sh the height of its header and b the bottom limit of the
// section. The list ends one padding above b.
TopicsSection paint_topics_section(app::AppState& state, HDC dc, const LayoutMetrics& m, std::int32_t hb,
                                   std::int32_t sh, std::int32_t b) {
    const editor::FontSet& fonts = state.view.fonts;
    const RECT header{0, hb, m.panel_w, hb + sh};
    fill(dc, header, kHover);

    const std::string_view new_label = i18n::text(TextId::NewTopicButton);
    // The width follows the translated label. With a panel of 240, a padding of 8 and a label of
    // 60, the button is 76 wide and spans x from 156 to 232.
    const std::int32_t bw = state.view.measurer.text_width(fonts.body_normal, new_label) + 2 * m.padding;
    const std::int32_t br = m.panel_w - m.padding;
    const RECT button{br - bw, hb + (sh - m.row_h) / 2, br, hb + (sh + m.row_h) / 2};
    if (under_mouse(state, button)) gdi::fill_round_rect(dc, button, 3, kButton, false, 0);
    gdi::draw_text_line(dc, new_label, RECT{button.left + 4, button.top, button.right - 4, button.bottom},
                        fonts.body_normal, kText, DT_CENTER);
    gdi::draw_text_line(dc, i18n::text(TextId::Topics), RECT{m.padding, hb, br - bw, hb + sh},
                        fonts.body_bold, kText, DT_LEFT);
    push_region(state.regions, {}, NewTopic{}, region_of(button), CursorKind::Hand);
    // During a drag the whole header, button included, is a drop place.
    if (state.nav_panel.dragged_topic)
        push_region(state.regions, {}, TopicsHeader{}, region_of(header), CursorKind::Arrow);
    fill(dc, RECT{0, hb + sh - 1, m.panel_w, hb + sh}, kLine);

    TopicsSection out;
    // Borrowed from the state for this call; null when no document is open, and then no topic row
    // is marked as current.
    const storage::DocId* open = state.notes.open_doc ? &state.notes.open_doc->id : nullptr;
    TopicRowInputs in;
    in.cache = &state.nav_panel.cache;
    in.topics = &state.notes.topics_store;
    in.nav = &state.notes.nav;
    in.topics_closed_expanded = state.notes.settings.topics_closed_expanded;
    in.open_doc = open;
    in.text = state.editor.text;
    in.cursor = state.editor.cursor;
    in.row_h = m.row_h;
    in.small_row_h = m.small_row_h;
    out.rows = &memo_topic_rows(state.nav_panel.topic_rows, in);

    out.list = RECT{0, hb + sh, m.panel_w, b - m.padding};
    // A low window can put the list's bottom above its top: top 100 and bottom 82 would give -18,
    // which becomes 0 here.
    const std::int32_t visible = std::max(0, static_cast<std::int32_t>(out.list.bottom - out.list.top));
    const std::int64_t total = rows_height(*out.rows);
    // Rows may have gone since the last paint, so the old offset can point past the end. The
    // clamped value is stored before painting, so that rows, thumb and drag feedback agree on one
    // offset.
    state.nav_panel.topics_scroll = clamp_list_scroll(state.nav_panel.topics_scroll, total, visible);
    out.scroll = state.nav_panel.topics_scroll;
    paint_nav_rows(state, dc, m, *out.rows,
                   RowListArea{out.list.left, out.list.top, out.list.right, out.scroll, visible});
    paint_thumb(dc, m, out.list, total, out.scroll);
    return out;
}

// Stacks the today button, the section header and the list downwards from b. The height of the
// list, dh, was settled by the caller together with b.
void paint_diary_section(app::AppState& state, HDC dc, const LayoutMetrics& m, std::int32_t b,
                         std::int32_t sh, const std::vector<NavRow>& rows, std::int32_t dh) {
    const editor::FontSet& fonts = state.view.fonts;
    const RECT today{m.padding, b + m.padding, m.panel_w - m.padding, b + m.padding + sh};
    gdi::fill_round_rect(dc, today, scaled(4.0f, m.scale), under_mouse(state, today) ? kButtonHover : kButton,
                         true, kLine);
    // Read afresh at each paint, so the label and the highlight move to the new day with the first
    // paint after midnight.
    const dt::Date now = dt::now_local().date;
    // Without an open diary day the left side is empty, which equals no date, so the button stays
    // plain.
    const bool today_open = open_diary_day(state) == now;
    dt::DateTime now_time;
    now_time.date = now;
    gdi::draw_text_line(
        dc, i18n::i18n_format(i18n::text(TextId::TodayButton), {dt::format(now_time, "%m-%d")}),
        RECT{2 * m.padding, today.top, m.panel_w - 2 * m.padding, today.bottom},
        today_open ? fonts.body_bold : fonts.body_normal, today_open ? kBlue : kText, DT_CENTER);
    push_region(state.regions, {}, OpenToday{}, region_of(today), CursorKind::Hand);

    const std::int32_t y0 = today.bottom + 6;
    const RECT header{0, y0, m.panel_w, y0 + m.row_h};
    if (under_mouse(state, header)) fill(dc, header, kHover);
    // The arrow's box is 16 pixels wide at scale 1 and 24 at scale 1.5; the title starts right
    // after it.
    const std::int32_t g = base::saturate_i32(16.0 * m.scale);
    const bool expanded = state.nav_panel.diary_expanded;
    gdi::draw_text_line(dc, expanded ? "▾" : "▸", RECT{m.padding, y0, m.padding + g, y0 + m.row_h},
                        fonts.body_bold, kGlyph, DT_CENTER);
    gdi::draw_text_line(dc, i18n::text(TextId::Diary),
                        RECT{m.padding + g, y0, m.panel_w - m.padding, y0 + m.row_h}, fonts.body_bold, kText,
                        DT_LEFT);
    push_region(state.regions, {}, ToggleDiarySection{}, region_of(header), CursorKind::Hand);

    // Leaving here keeps diary_scroll untouched, so a section that is expanded again returns to
    // its old position.
    if (!expanded || rows.empty()) return;
    const RECT list{0, y0 + m.row_h, m.panel_w, y0 + m.row_h + dh};
    const std::int32_t visible = std::max(dh, 0);
    const std::int64_t total = rows_height(rows);
    state.nav_panel.diary_scroll = clamp_list_scroll(state.nav_panel.diary_scroll, total, visible);
    paint_nav_rows(state, dc, m, rows,
                   RowListArea{list.left, list.top, list.right, state.nav_panel.diary_scroll, visible});
    paint_thumb(dc, m, list, total, state.nav_panel.diary_scroll);
}

// The caller must have checked that dragged_topic is set, since it is dereferenced at once.
void paint_drag_feedback(app::AppState& state, HDC dc, const LayoutMetrics& m, std::int32_t hb,
                         const TopicsSection& topics) {
    const storage::TopicPath& dragged = *state.nav_panel.dragged_topic;
    const std::int32_t mx = state.input.mouse_x;
    const std::int32_t my = state.input.mouse_y;
    const bool over_panel = 0 <= mx && mx < m.panel_w;
    // A topic at the top level has an empty parent path. Dropping it on the root would change
    // nothing, so the root row and the header light up just for deeper topics.
    const bool nested = !storage::parent_topic_path(dragged).empty();
    if (over_panel && topics.list.top <= my && my < topics.list.bottom) {
        // Walks the rows in window coordinates. With the list at 80, an offset of 50 and rows of
        // 24, the rows start at 30, 54 and 78, so a pointer at 90 hits the third one.
        std::int64_t y = std::int64_t{topics.list.top} - topics.scroll;
        for (const NavRow& row : *topics.rows) {
            const std::int64_t bottom = y + row.height;
            if (y <= my && my < bottom) {
                const bool valid =
                    (row.kind == NavRowKind::Topic && is_valid_drop_target(dragged, row.path)) ||
                    (row.kind == NavRowKind::TopicsRoot && nested);
                if (valid) {
                    gdi::frame_rect_blue(dc, RECT{m.padding, static_cast<LONG>(y), m.panel_w - m.scrollbar_w,
                                                  static_cast<LONG>(bottom)});
                }
                // Rows do not overlap, so the search ends at the row under the pointer even when
                // that row refuses the drop.
                break;
            }
            y = bottom;
        }
    }
    const std::int32_t hh = drag_header_height(m);
    if (over_panel && hb <= my && my < hb + hh && nested) {
        const RECT frame{0, hb, m.panel_w, hb + hh};
        gdi::UniqueBrush brush(CreateSolidBrush(kBlue));
        // FrameRect draws just a thin border, so the header painted earlier stays readable inside
        // it.
        if (brush) FrameRect(dc, &frame, brush.get());
    }
    const std::string_view name = dragged.empty() ? std::string_view{} : std::string_view(dragged.back());
    const std::int32_t w = state.view.measurer.text_width(state.view.fonts.body_normal, name);
    // The label follows the pointer even outside the panel. With the pointer at 100, a name 50
    // wide and a padding of 8, the box spans 114 to 180 and its text 119 to 175.
    const std::int32_t right = mx + 14 + w + 2 * m.padding;
    gdi::fill_round_rect(dc, RECT{mx + 14, my + 10, right, my + 10 + m.row_h}, 3, kPanel, true, kBlue);
    gdi::draw_text_line(dc, name, RECT{mx + 19, my + 10, right - 5, my + 10 + m.row_h},
                        state.view.fonts.body_normal, kText, DT_LEFT);
}

}  // namespace

void paint_nav_panel(app::AppState& state, HDC dc, const LayoutMetrics& m) {
    paint_nav_panel(state, dc, m, client_rect(state.view.hwnd));
}

void paint_nav_panel(app::AppState& state, HDC dc, const LayoutMetrics& m, const Rect& c) {
    const std::int32_t hb = c.top + m.header_h;
    const std::int32_t st = c.bottom - m.status_h;
    // Must run before the memos are asked for rows, or this paint would still show the old tree.
    // The result is not needed, because this paint already shows any change.
    check_folder_changes(state.nav_panel.watch, state.nav_panel.cache, state.notes.topics_store);

    fill(dc, RECT{0, hb, m.panel_w, st}, kPanel);
    fill(dc, RECT{m.panel_w - 1, hb, m.panel_w, st}, kLine);

    const bool diary_visible = state.notes.settings.diary_visible;
    const bool diary_expanded = state.nav_panel.diary_expanded;
    // Static, so the pointer below stays valid. While the section is hidden or collapsed the diary
    // is not listed at all.
    static const std::vector<NavRow> kNoRows;
    const std::vector<NavRow>* diary_rows = &kNoRows;
    if (diary_visible && diary_expanded) {
        diary_rows =
            &memo_diary_rows(state.nav_panel.diary_rows, state.nav_panel.cache, state.notes.diary_store,
                             state.notes.nav, open_diary_day(state), m.row_h);
    }
    // The diary list is sized first from its rows; the Topics section then gets its bottom from
    // that height.
    const std::int32_t dh = diary_list_height(hb, st, rows_height(*diary_rows));
    const std::int32_t b = topics_bottom(m, st, diary_visible, diary_expanded, dh);
    const std::int32_t sh = section_header_height(m);

    const TopicsSection topics = paint_topics_section(state, dc, m, hb, sh, b);
    if (diary_visible) paint_diary_section(state, dc, m, b, sh, *diary_rows, dh);
    // Once the pointer has left the window its last coordinates no longer say where the topic
    // would drop, so no feedback is drawn.
    if (state.nav_panel.dragged_topic && state.input.mouse_inside)
        paint_drag_feedback(state, dc, m, hb, topics);
}

// The flag makes repeated calls harmless. SetTimer returns 0 on failure, which leaves the flag
// off, so the next call tries again.
void start_folder_watch(app::AppState& state) {
    if (!state.nav_panel.watch_timer_on && state.view.hwnd != nullptr) {
        state.nav_panel.watch_timer_on = SetTimer(state.view.hwnd, kNavWatchTimer, kNavWatchMs, nullptr) != 0;
    }
}

void on_watch_tick(app::AppState& state) {
    if (check_folder_changes(state.nav_panel.watch, state.nav_panel.cache, state.notes.topics_store)) {
        repaint(state.view);
    }
}

}  // namespace ui::nav
