#pragma once
// The one application record. `main` builds it, the main window reaches it
// through GWLP_USERDATA from the moment it is shown, and it is never torn
// down: the process ends with it alive. UI thread only.
//
// Each part belongs to one module; a handler takes the narrowest part it
// needs. Logic without a window includes app/notes_context.h and
// app/error_slots.h, not this header.

#include <windows.h>

#include "app/error_slots.h"
#include "app/notes_context.h"
#include "editor/editor_state.h"
#include "history/snapshot_index.h"
#include "search_all/search_hit.h"
#include "storage/settings.h"
#include "storage/storage.h"
#include "ui/input/input_state.h"
#include "ui/input/mouse/gestures.h"
#include "ui/nav/panel_state.h"
#include "ui/paint/memo_tabs.h"
#include "ui/timer_state.h"
#include "ui/tool_windows.h"
#include "ui/view_state.h"

namespace app {

struct AppState {
    editor::EditorState editor;
    NotesContext notes;
    ErrorSlots errors;
    ui::ViewState view;
    ui::input::InputState input;
    ui::TimerState timers;
    ui::ToolWindows tools;
    search_all::SearchAllState search_all;  // survives closing the dialog
    ui::nav::NavPanel nav_panel;
    ui::nav::RegionState regions;
    ui::input::mouse::MouseGestures mouse;
    ui::paint::MemoTabs memo_tabs;  // the header's memo names between paints
};

// The state `main` builds for the main window from what start-up read: the
// storage handles, the settings, the history index and the fonts at the
// window's DPI. Never freed: the process ends with it alive.
[[nodiscard]] AppState* new_app_state(HWND window, storage::Settings settings, const storage::Storage& opened,
                                      history::SnapshotIndex history);

// The state attached to the main window, null before `main` attaches it.
[[nodiscard]] inline AppState* app_state(HWND window) {
    return reinterpret_cast<AppState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace app
