#pragma once
// The main window's handlers of everything but input: creation, focus,
// size, painting, timers, closing, destruction and DPI changes.

#include <windows.h>

#include "app/app_state.h"

namespace ui {

LRESULT on_nc_create(HWND window, WPARAM wparam, LPARAM lparam);
LRESULT on_destroy(HWND window);
LRESULT on_size(HWND window);
LRESULT on_set_focus(HWND window);
LRESULT on_kill_focus(HWND window);
LRESULT on_paint(HWND window);
LRESULT on_close(HWND window);
LRESULT on_get_min_max_info(HWND window, WPARAM wparam, LPARAM lparam);
LRESULT on_timer(HWND window, WPARAM wparam);
LRESULT on_dpi_changed(HWND window, WPARAM wparam, LPARAM lparam);

// The save, scroll line and diary clean-up of closing; false when the save
// failed and the window stays open (a second close goes ahead without saving).
[[nodiscard]] bool save_for_close(app::AppState& state);

// Lets go of the back buffer so that the next paint makes a new one.
void release_back_buffer(BackBuffer& buffer);

}  // namespace ui
