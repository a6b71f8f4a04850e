#pragma once
// The find and replace bar: a child window of the main window, at the top
// right of the text area, that edits the editor's search state. There is at
// most one; the state's `tools.find_bar` is its window.

#include <windows.h>

#include "app/app_state.h"
#include "platform/dialog/kit.h"

namespace ui::find_bar {

inline constexpr const wchar_t* kBarClass = L"VelloranSearchBar";

// The bar's record, in the window's user data from creation until
// WM_NCDESTROY frees it. Once the bar exists, the frame's `hwnd` is its window.
struct FindBar : platform::dialog::DialogFrame {
    app::AppState* app = nullptr;
    bool replace_mode = false;
    bool owned_by_window = false;  // set once creation succeeded; WM_NCDESTROY frees it then
};

// The record of a bar window, null without one.
[[nodiscard]] FindBar* bar_of(HWND bar_window);

// Creates the bar, or shows the existing one in the asked mode; either way
// the search field gets the focus with its text selected.
void show_find_bar(app::AppState& app, bool replace_mode);
// Moves and sizes the bar to its place; after every paint of the main window.
void place_find_bar(app::AppState& app);
void close_find_bar(app::AppState& app);
void set_find_bar_mode(FindBar& bar, bool replace_mode);
void update_match_counter(HWND bar_window, const app::AppState& app);
// The counter, a relayout and a repaint of the main window.
void refresh_find_bar(HWND bar_window, app::AppState& app);
void focus_find_field(HWND bar_window);

LRESULT CALLBACK find_bar_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void find_bar_keys(void* context, platform::dialog::DialogKey key);

}  // namespace ui::find_bar
