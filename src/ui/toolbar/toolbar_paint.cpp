/*
 * Draws the toolbar and registers its buttons for the mouse. One toolbar_layout result gives both
 * the drawn and the clickable rectangles, so the two agree, and its widths are measured in the
 * same small font that draws the labels.
 */
#include "ui/toolbar/toolbar_paint.h"

#include "platform/gdi/draw.h"
#include "ui/paint/chrome_draw.h"
#include "ui/text_area.h"
#include "ui/toolbar/toolbar_layout.h"

namespace ui::toolbar {

void paint_toolbar(app::AppState& state, HDC dc, const LayoutMetrics& m, const Rect& c) {
    namespace paint = ui::paint;
    const HFONT small = state.view.fonts.small_normal;
    ToolbarLayout t = toolbar_layout(m, c, paint::width_in(state.view.measurer, small));
    paint::fill(dc, t.band, paint::kBand);
    paint::fill(dc, {t.band.left, t.band.top, t.band.right, t.band.top + 1}, paint::kLine);
    for (ToolbarButton& b : t.buttons) {
        paint::draw_button(dc, b.rect, m.scale, paint::under_mouse(state, b.rect), paint::kLine, b.label,
                           small);
        // The tooltip and action are moved out of the local layout, which is why the loop takes
        // the buttons by non-const reference.
        paint::push_region(state, std::move(b.tooltip), std::move(b.action), b.rect, nav::CursorKind::Hand);
    }
    paint::fill(dc, t.separator, paint::kLine);
    for (const HintLine& line : t.hint) {
        platform::gdi::draw_text_line(dc, line.text, to_rect(line.rect), small, paint::kGreyText,
                                      line.right_aligned ? DT_RIGHT : DT_LEFT);
    }
}

}  // namespace ui::toolbar
