#pragma once
// The one way the main window asks to be painted again. Painting covers the
// whole client area, so nothing is ever erased.

#include <windows.h>

#include "ui/view_state.h"

namespace ui {

// The whole client area; also settles a pending `needs_invalidate`.
void repaint(ViewState& view);
// Only `box`, when it is not empty; the whole client area otherwise.
void repaint_box(ViewState& view, const RECT& box);
// Repaints when a handler asked for it with `needs_invalidate`.
void flush_repaint(ViewState& view);

}  // namespace ui
