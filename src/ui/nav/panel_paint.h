#pragma once
// The left panel of the main window: its frame, the Topics section, the
// Diary section and the feedback of a topic drag. A step of the window's
// paint; appends its regions to the state's region list.

#include <windows.h>

#include "app/app_state.h"
#include "ui/layout.h"

namespace ui::nav {

void paint_nav_panel(app::AppState& state, HDC dc, const ui::LayoutMetrics& m);
// The same for a given client rectangle.
void paint_nav_panel(app::AppState& state, HDC dc, const ui::LayoutMetrics& m, const ui::Rect& client);

// Starts timer 3 once the panel has been painted; the window calls it after
// each paint.
void start_folder_watch(app::AppState& state);
// Timer 3: repaints when another program changed the tree's folders, so the
// change shows within a second even while nothing else repaints.
void on_watch_tick(app::AppState& state);

}  // namespace ui::nav
