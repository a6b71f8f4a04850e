/*
 * Paints the header band, then takes the items from header_layout and for each one draws the
 * button and pushes a clickable region over the same rectangle. The memo names come from the cache
 * in state.memo_tabs, so an ordinary repaint need not list the memos.
 */
#include "ui/paint/header_paint.h"

#include <string>
#include <vector>

#include "platform/gdi/draw.h"
#include "ui/paint/chrome_draw.h"
#include "ui/paint/header_layout.h"
#include "ui/paint/memo_tabs.h"
#include "ui/text_area.h"

namespace ui::paint {

void paint_header(app::AppState& state, HDC dc, const LayoutMetrics& m, const Rect& c) {
    const std::int32_t hb = c.top + m.header_h;
    fill(dc, {0, 0, c.right, hb}, kBand);
    fill(dc, {0, hb - 1, c.right, hb}, kLine);

    // Null when no document is open or the open one is not a memo; then no tab is marked as open.
    const storage::DocId::Memo* open = state.notes.open_doc ? state.notes.open_doc->id.as_memo() : nullptr;
    const HFONT body = state.view.fonts.body_normal;
    std::vector<HeaderItem> items =
        header_layout(m, c, memo_tab_names(state.memo_tabs, state.notes.memos_store, state.notes.open_doc),
                      open != nullptr ? &open->name : nullptr, width_in(state.view.measurer, body));
    for (HeaderItem& item : items) {
        const bool tab = item.kind == HeaderItemKind::MemoTab;
        draw_button(dc, item.rect, m.scale, under_mouse(state, item.rect), tab ? kLabel : kLine, item.label,
                    body);
        if (item.open_memo) {
            // The open memo's name again, bold and blue, over the normal one.
            platform::gdi::draw_text_line(
                dc, item.label,
                RECT{item.rect.left + 6, item.rect.top, item.rect.right - 6, item.rect.bottom},
                state.view.fonts.body_bold, kBlue, DT_CENTER);
        }
        // Last in the loop, since the tooltip and action are moved out of the item here.
        push_region(state, std::move(item.tooltip), std::move(item.action), item.rect, nav::CursorKind::Hand);
    }
}

}  // namespace ui::paint
