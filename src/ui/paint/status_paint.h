#pragma once
// The status bar: the document state, the caret position, the hovered
// region's tooltip, the storage error and the outside-change warning.

#include <windows.h>

#include "app/app_state.h"
#include "ui/layout.h"

namespace ui::paint {

void paint_status_bar(app::AppState& state, HDC dc, const LayoutMetrics& m, const Rect& client);

}  // namespace ui::paint
