#pragma once
// The modeless search-all dialog (class "VelloranDlgGSearch"): the query,
// the list of hits, Prev and Next, the counter and the status. What it shows
// lives in the AppState, so a reopened dialog shows the last run.

#include <windows.h>

#include "app/app_state.h"
#include "platform/dialog/kit.h"

namespace ui::search_all {

inline constexpr wchar_t kSearchAllClass[] = L"VelloranDlgGSearch";

// Opens the dialog, or brings the open one forward with its query selected.
void show_search_all_dialog(app::AppState& state);
// Closes it, gives the focus back to the main window and drops the hit's highlight.
void close_search_all_dialog(app::AppState& state);

// Searches for `query`, stores the run, goes to its first hit, refreshes.
void run_search_all(HWND dialog, app::AppState& state);
void search_all_next(HWND dialog, app::AppState& state);
// The list's selected row becomes the current hit and is opened.
void open_selected_search_hit(HWND dialog, app::AppState& state);
// The list, the counter and the status from the search state.
void refresh_search_all_dialog(HWND dialog, const app::AppState& state);

LRESULT CALLBACK search_all_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void search_all_dialog_keys(void* context, platform::dialog::DialogKey key);

}  // namespace ui::search_all
