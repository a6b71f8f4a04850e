/*
 * Asks Windows for a WM_PAINT of the main window by invalidating it; an empty box becomes a full
 * repaint, which also clears the pending flag.
 */
#include "ui/repaint.h"

namespace ui {

void repaint(ViewState& view) {
    view.needs_invalidate = false;
    if (view.hwnd != nullptr) InvalidateRect(view.hwnd, nullptr, FALSE);
}

void repaint_box(ViewState& view, const RECT& box) {
    if (box.left >= box.right || box.top >= box.bottom) {
        repaint(view);
        return;
    }
    if (view.hwnd != nullptr) InvalidateRect(view.hwnd, &box, FALSE);
}

void flush_repaint(ViewState& view) {
    if (view.needs_invalidate) repaint(view);
}

}  // namespace ui
