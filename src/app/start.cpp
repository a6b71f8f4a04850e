/*
 * Holds the steps that bring the program up, from process settings to a visible window. The window
 * is created first and hidden, because the state is built around its handle. Then the settings,
 * history and storage folder are loaded into the state, the start documents are opened, and the
 * window is shown. Problems with the storage folder do not stop the start: they are put into the
 * state's error slots.
 */
#include "app/start.h"

#include <commctrl.h>
#include <objbase.h>

#include <utility>

#include "app/current_doc.h"
#include "app/nav.h"
#include "app/startup.h"
#include "base/utf8.h"
#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/dpi.h"
#include "platform/window.h"
#include "storage/app_folders.h"
#include "storage/settings.h"
#include "sys/env.h"
#include "sys/fs.h"
#include "ui/main_window.h"
#include "ui/repaint.h"
#include "ui/storage_dlg/problem.h"
#include "ui/storage_dlg/storage_dialog.h"

namespace app {

namespace {

// The folder named by settings that were read must already be there: a
// missing one is a problem, never silently made anew.
ui::storage_dlg::StorageStatus storage_status(const storage::LoadedSettings& loaded) {
    const std::filesystem::path& dir = loaded.settings.storage_dir;
    // Only settings that came from a file are held to this; with defaults the folder may be
    // missing and goes straight to open_storage.
    if (loaded.file_read && !sys::is_folder_following_links(dir)) {
        return ui::storage_dlg::build_storage_problem(dir, std::nullopt);
    }
    auto opened = storage::open_storage(dir);
    if (!opened) return ui::storage_dlg::build_storage_problem(dir, opened.error().text());
    return {std::move(*opened), std::nullopt};
}

}  // namespace

std::optional<std::string> open_variable() {
    const auto value = sys::environment_variable(L"VELLORAN_OPEN");
    if (!value) return std::nullopt;
    return base::utf8::narrow_strict(*value);
}

// Must run before the first window is created: DPI awareness is fixed for windows from their
// creation, and the common control classes have to exist before they are used.
void prepare_process() {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // The first value is the size of the structure in bytes: two members of 4 bytes each.
    INITCOMMONCONTROLSEX controls{8, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

// Gives null after telling the user when the window cannot be made. Results of the class
// registrations are ignored here; if the main window's class is missing, CreateWindowExW fails and
// that error is shown.
HWND create_main_window(HINSTANCE instance) {
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    (void)platform::dialog::register_box_classes(icon);
    (void)ui::storage_dlg::register_storage_dialog_class(icon);
    (void)platform::register_window_class(L"VelloranMain", &ui::main_window_proc, icon);

    const std::int32_t sw = GetSystemMetrics(SM_CXSCREEN);
    const std::int32_t sh = GetSystemMetrics(SM_CYSCREEN);
    const WindowPlacement place =
        main_window_placement(sw, sh, platform::effective_dpi(platform::dpi_override(), GetDpiForSystem()));
    HWND window = CreateWindowExW(0, L"VelloranMain", L"Velloran", WS_OVERLAPPEDWINDOW, place.x, place.y,
                                  place.width, place.height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        // GetLastError is read right after the failure, before other calls can overwrite it.
        const base::Error error = window_creation_error("Velloran", GetLastError());
        const std::wstring text = base::utf8::widen(i18n::i18n_format("Velloran 启动失败：{}", {error}));
        MessageBoxW(nullptr, text.c_str(), L"Velloran", MB_ICONERROR);
        return nullptr;
    }
    if (icon != nullptr) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    return window;
}

// Gives the state as a plain pointer; show_main_window later stores it in the window.
AppState* build_app_state(HWND window) {
    storage::LoadedSettings loaded = storage::load_settings();
    // Set before the storage folder is examined, so that messages translated from here on are in
    // the user's language.
    i18n::set_ui_language(loaded.settings.language);
    history::SnapshotIndex history = history::load_snapshot_index(storage::history_dir());
    ui::storage_dlg::StorageStatus status = storage_status(loaded);
    // The tidy pass runs before the state exists, and its listing of the diary days is kept for
    // load_nav, which saves listing them a second time.
    storage::StorageListing listing = tidy_and_report(status.storage);

    AppState* state = new_app_state(window, std::move(loaded.settings), status.storage, std::move(history));
    state->notes.tidied_diary_days = std::move(listing.diary_days);
    // The text is taken while the problem is still in place; the next line moves it out.
    state->errors.status_error = status.status_text();
    state->errors.storage_problem = std::move(status.problem);
    return state;
}

// The tree state is loaded first and takes the waiting diary days. The start document is opened
// even when another one is named, so there is a document to fall back on if the name is bad, which
// is reported as the pending error.
void open_start_documents(AppState& state, const std::optional<std::string>& open) {
    load_nav(state.notes);
    open_start_document(state);
    if (auto named = start_document_from(open)) {
        if (named->ok()) {
            open_document(state, named->value());
        } else {
            report_open_failure(state.errors, named->error());
        }
    }
}

void show_main_window(AppState& state) {
    const HWND window = state.view.hwnd;
    // Stored before ShowWindow, which sends messages to the window procedure before it returns.
    // The state must therefore live as long as the window uses this pointer.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    // Paints at once instead of waiting for the message loop.
    UpdateWindow(window);
    state.view.editor_focused = true;
    SetFocus(window);
    ui::repaint(state.view);
}

}  // namespace app
