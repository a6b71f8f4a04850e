#pragma once
// The header band: the Settings and Search-all buttons, the memo tabs and
// the New-memo button, each with its region.

#include <windows.h>

#include "app/app_state.h"
#include "ui/layout.h"

namespace ui::paint {

void paint_header(app::AppState& state, HDC dc, const LayoutMetrics& m, const Rect& client);

}  // namespace ui::paint
