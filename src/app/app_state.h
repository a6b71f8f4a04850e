#pragma once
// The one application record. `main` builds it, the main window reaches it
// through GWLP_USERDATA from the moment it is shown, and it is never torn
// down: the process ends with it alive. UI thread only.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "editor/editor_state.h"
#include "editor/fonts/font_set.h"
#include "editor/fonts/text_measurer.h"
#include "history/snapshot_index.h"
#include "platform/gdi/gdi_handle.h"
#include "storage/nav/nav_state.h"
#include "storage/settings.h"
#include "storage/storage.h"
#include "ui/nav/action.h"

namespace app {

// The painter's off-screen bitmap, reused while the client size stays.
struct BackBuffer {
    platform::gdi::UniqueDc dc;
    platform::gdi::UniqueBitmap bitmap;
    HGDIOBJ replaced = nullptr;  // what the bitmap replaced in `dc`
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// An image's size handle being dragged (set by the mouse handler).
struct ResizeDrag {
    bool active = false;
    std::uint64_t line_pos = 0;
    float start_width = 0;
    std::int32_t start_x = 0;
    float aspect = 0;
};

struct AppState {
    editor::EditorState editor;
    ResizeDrag resize_drag;
    std::optional<std::string> window_title;
    RECT caret_box{};
    bool mouse_inside = false;
    std::int32_t mouse_x = 0;
    std::int32_t mouse_y = 0;
    std::optional<std::uint16_t> pending_surrogate;
    std::int32_t panel_width = 0;  // 0: the default width
    bool needs_invalidate = false;
    bool drag_selecting = false;
    bool editor_focused = false;
    bool caret_on = true;
    bool caret_timer_on = false;
    bool autosave_timer_on = false;
    storage::Settings settings;
    storage::Storage storage;
    storage::Storage diary_store;
    storage::Storage topics_store;
    storage::Storage memos_store;
    history::SnapshotIndex history;
    editor::FontSet fonts;
    std::optional<storage::OpenDoc> open_doc;
    std::optional<std::string> status_error;   // red in the status bar
    std::optional<std::string> pending_error;  // shown once by show_pending_error
    std::optional<std::string> storage_problem;
    storage::NavState nav;
    editor::TextMeasurer measurer;
    HWND hwnd = nullptr;
    std::optional<base::datetime::DateTime> last_saved;
    BackBuffer back_buffer;
    bool changed_outside = false;
    // Modeless tools, null while closed.
    HWND find_bar = nullptr;
    HWND settings_window = nullptr;
    HWND search_all_window = nullptr;
    // Scrollbar tracks and thumbs as last painted; all zero when absent.
    RECT v_track{};
    RECT h_track{};
    RECT v_thumb{};
    RECT h_thumb{};
    // The save made by closing the window failed: the next close closes without saving.
    bool close_save_failed = false;
    // A pending-error box is open; later errors wait until it is closed.
    bool error_box_open = false;
    // The edit time of the text whose failed save was last shown: the
    // autosave retries it silently until the text changes again.
    std::optional<editor::Clock::time_point> save_failure_shown_for;
    // The clickable regions of the last paint, in painting order; ids count from 1 at every paint.
    std::vector<ui::nav::HitRegion> hit_regions;
    std::uint64_t next_region_id = 1;
    // The tooltip of the hovered region, shown in the status bar.
    std::optional<std::string> hover_tip;
    bool splitter_drag = false;
};

// The general handle and the diary, topics and memos handles, all on one
// root and sharing its metadata cache.
void use_storage(AppState& state, const storage::Storage& opened);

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
