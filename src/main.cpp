// Velloran's entry: prepares the process, opens the storage folder and the
// start document, shows the main window and runs the message loop.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/current_doc.h"
#include "app/nav.h"
#include "app/panic_log.h"
#include "app/startup.h"
#include "base/utf8.h"
#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/dpi.h"
#include "platform/window.h"
#include "storage/app_folders.h"
#include "storage/settings.h"
#include "ui/main_window.h"

namespace {

std::optional<std::wstring> environment(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), size);
    if (n >= size) return std::nullopt;
    value.resize(n);
    return value;
}

// The variable as UTF-8 when it is set and valid Unicode.
std::optional<std::string> environment_text(const wchar_t* name) {
    const auto value = environment(name);
    if (!value) return std::nullopt;
    return base::utf8::narrow_strict(*value);
}

std::uint32_t startup_dpi() {
    if (const auto text = environment_text(L"VELLORAN_DPI")) {
        if (const auto dpi = platform::parse_dpi_override(*text)) return std::max<std::uint32_t>(*dpi, 96);
    }
    return std::max<std::uint32_t>(GetDpiForSystem(), 96);
}

struct StorageStatus {
    storage::Storage storage;
    std::optional<std::string> problem;
};

StorageStatus storage_status(const storage::LoadedSettings& loaded) {
    const std::filesystem::path& dir = loaded.settings.storage_dir;
    const std::string shown = base::utf8::from_path(dir);
    if (loaded.file_read) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) {
            return {storage::Storage{dir, std::make_shared<storage::meta::MetaStore>()},
                    app::storage_missing_text(shown)};
        }
    }
    auto opened = storage::open_storage(dir);
    if (!opened) {
        return {storage::Storage{dir, std::make_shared<storage::meta::MetaStore>()},
                app::storage_unusable_text(shown, opened.error())};
    }
    return {std::move(*opened), std::nullopt};
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    INITCOMMONCONTROLSEX controls{8, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    (void)platform::dialog::register_box_classes(icon);
    (void)platform::register_window_class(L"VelloranMain", &ui::main_window_proc, icon);

    const std::int32_t sw = GetSystemMetrics(SM_CXSCREEN);
    const std::int32_t sh = GetSystemMetrics(SM_CYSCREEN);
    const app::WindowPlacement place = app::main_window_placement(sw, sh, startup_dpi());
    HWND window = CreateWindowExW(0, L"VelloranMain", L"Velloran", WS_OVERLAPPEDWINDOW, place.x, place.y,
                                  place.width, place.height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        const base::Error error = app::window_creation_error("Velloran", GetLastError());
        const std::wstring text = base::utf8::widen(i18n::i18n_format("Velloran 启动失败：{}", {error}));
        MessageBoxW(nullptr, text.c_str(), L"Velloran", MB_ICONERROR);
        return 0;
    }
    if (icon != nullptr) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    app::install_panic_hooks();

    storage::LoadedSettings loaded = storage::load_settings();
    i18n::set_ui_language(loaded.settings.language);
    history::SnapshotIndex history = history::load_snapshot_index(storage::history_dir());
    StorageStatus status = storage_status(loaded);
    app::tidy_and_report(status.storage);

    app::AppState* state =
        app::new_app_state(window, std::move(loaded.settings), status.storage, std::move(history));
    state->errors.status_error = status.problem;
    state->errors.storage_problem = status.problem;

    app::load_nav(state->notes);
    app::open_start_document(*state);
    if (auto named = app::start_document_from(environment_text(L"VELLORAN_OPEN"))) {
        if (named->ok()) {
            app::open_document(*state, named->value());
        } else {
            app::report_open_failure(state->errors, named->error());
        }
    }

    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    UpdateWindow(window);
    state->view.editor_focused = true;
    SetFocus(window);
    InvalidateRect(window, nullptr, FALSE);
    InvalidateRect(window, nullptr, FALSE);

    ui::show_pending_error(*state);
    state->view.editor_focused = true;
    InvalidateRect(window, nullptr, FALSE);
    ui::update_timers(*state);

    const int code = platform::run_message_loop();
    app::recycle_unreferenced_images(state->notes, state->editor, state->errors);
    std::fflush(nullptr);
    std::_Exit(code);
}
