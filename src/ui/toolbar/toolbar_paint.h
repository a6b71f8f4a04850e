#pragma once
// The toolbar band above the status bar: heading, bold and italic buttons,
// the divider and image buttons, and the shortcut hint.

#include <windows.h>

#include "app/app_state.h"
#include "ui/layout.h"

namespace ui::toolbar {

void paint_toolbar(app::AppState& state, HDC dc, const LayoutMetrics& m, const Rect& client);

}  // namespace ui::toolbar
