/*
 * Draws the status bar's band and top line, gathers the document, caret and error state into
 * StatusInputs, and draws each item that status_items returns.
 */
#include "ui/paint/status_paint.h"

#include "platform/gdi/draw.h"
#include "ui/paint/chrome_draw.h"
#include "ui/paint/status_items.h"
#include "ui/text_area.h"

namespace ui::paint {

void paint_status_bar(app::AppState& state, HDC dc, const LayoutMetrics& m, const Rect& c) {
    const std::int32_t st = c.bottom - m.status_h;
    fill(dc, {0, st, c.right, c.bottom}, kBand);
    fill(dc, {0, st, c.right, st + 1}, kLine);
    StatusInputs in;
    in.dirty = state.editor.dirty;
    in.last_saved = state.notes.last_saved;
    // The lines must match the current text; paint_main_window has the editor area laid out before
    // this runs.
    in.caret = caret_line_column(state.editor.text, state.editor.cursor, state.editor.lines);
    in.hover_tip = &state.regions.hover_tip;
    in.status_error = &state.errors.status_error;
    in.changed_outside = state.notes.changed_outside;
    // One font for measuring and drawing, so the rectangles fit the texts.
    const HFONT small = state.view.fonts.small_normal;
    for (const StatusItem& item : status_items(m, c, in, width_in(state.view.measurer, small))) {
        platform::gdi::draw_text_line(dc, item.text, to_rect(item.rect), small, item.color, DT_LEFT);
    }
}

}  // namespace ui::paint
