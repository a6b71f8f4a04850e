#include "ui/migration_dlg/migration_dlg.h"

#include <commctrl.h>

#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "app/current_doc.h"
#include "app/settings_save.h"
#include "base/utf8.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/dialog/kit.h"
#include "platform/dialog/metrics.h"
#include "platform/dialog/picker.h"
#include "platform/window.h"
#include "storage/migrate/migrate.h"
#include "ui/main_window.h"
#include "ui/migration_dlg/channel_poll.h"
#include "ui/migration_dlg/outcome_text.h"
#include "ui/nav/folder_watch.h"

namespace ui::migration_dlg {
namespace {

namespace fs = std::filesystem;
using platform::dialog::DialogFrame;
using platform::dialog::DialogKey;
using storage::MigrationMsg;

constexpr int kTargetText = 101;
constexpr int kProgressBar = 102;

struct MigrateDialog : DialogFrame {
    explicit MigrateDialog(base::Receiver<MigrationMsg> r) : receiver(std::move(r)) {}

    base::Receiver<MigrationMsg> receiver;
    std::uint64_t done = 0;
    std::uint64_t total = 1;
    std::optional<MigrationOutcome> outcome;
};

void migrate_dialog_keys(void* context, DialogKey key) {
    // Esc and Enter must not end a migration that cannot be stopped.
    (void)platform::dialog::cycle_focus_key(static_cast<MigrateDialog*>(context), key);
}

void show_progress(MigrateDialog& record, const storage::MigrationProgress& progress) {
    record.done = progress.done;
    record.total = std::max<std::uint64_t>(progress.total, 1);
    const HWND bar = GetDlgItem(record.hwnd, kProgressBar);
    SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(record.total));
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(record.done), 0);
}

void finish(MigrateDialog& record, MigrationOutcome outcome) {
    record.outcome = std::move(outcome);
    KillTimer(record.hwnd, kPollTimer);
    platform::dialog::close_dialog(record, platform::dialog::DialogResult::Ok);
}

// The bar is set once per tick, to the latest count: setting it per message
// redraws it each time, which is slower than the worker copies.
void on_poll(MigrateDialog& record) {
    PollResult polled = poll_channel(record.receiver);
    if (polled.latest) show_progress(record, *polled.latest);
    if (polled.outcome) finish(record, std::move(*polled.outcome));
}

// Every window of the program but the progress window: the main window is
// disabled by the modal loop, the modeless tools here.
struct DisabledTools {
    std::vector<std::pair<HWND, bool>> windows;

    explicit DisabledTools(const ToolWindows& tools) {
        for (HWND window : {tools.settings_window, tools.search_all_window, tools.find_bar}) {
            if (window == nullptr || !IsWindow(window)) continue;
            windows.emplace_back(window, IsWindowEnabled(window) != FALSE);
            EnableWindow(window, FALSE);
        }
    }
    ~DisabledTools() {
        for (const auto& [window, enabled] : windows) {
            if (IsWindow(window)) EnableWindow(window, enabled ? TRUE : FALSE);
        }
    }
    DisabledTools(const DisabledTools&) = delete;
    DisabledTools& operator=(const DisabledTools&) = delete;
};

struct PausedWatch {
    nav::FolderWatch& watch;
    explicit PausedWatch(nav::FolderWatch& w) : watch(w) { nav::pause_folder_watch(watch); }
    ~PausedWatch() { nav::resume_folder_watch(watch); }
    PausedWatch(const PausedWatch&) = delete;
    PausedWatch& operator=(const PausedWatch&) = delete;
};

void add_controls(MigrateDialog& record, const fs::path& folder, std::uint32_t dpi) {
    // The main window's DPI, as the window's own size: the progress window
    // may land on a monitor of another DPI.
    const auto px = [&](float dip) { return platform::dialog::scale_dip(dip, dpi); };
    const std::string text =
        i18n::i18n_format(i18n::text(i18n::TextId::MigratingTo), {base::utf8::from_path(folder)});
    platform::dialog::add_control(record, L"STATIC", text, SS_NOPREFIX, 0, kTargetText, px(16), px(16),
                                  px(528), px(24), false);
    platform::dialog::add_control(record, PROGRESS_CLASSW, "", 0, 0, kProgressBar, px(16), px(60), px(528),
                                  px(22), false);
}

// The window is made before the worker starts: a migration never runs
// without something to learn its outcome and switch the settings.
std::optional<MigrationOutcome> run_worker(app::AppState& state, const fs::path& folder) {
    const HWND main = state.view.hwnd;
    const std::uint32_t dpi = state.view.fonts.dpi;
    auto channel = base::make_channel<MigrationMsg>();
    MigrateDialog record(std::move(channel.receiver));
    (void)platform::register_window_class(kMigrateDialogClass, migrate_dialog_proc);
    if (!platform::dialog::open_dialog(record, kMigrateDialogClass, i18n::text(i18n::TextId::MigratingTitle),
                                       560, 170, dpi, main, migrate_dialog_keys)) {
        return std::nullopt;
    }
    record.key_context = &record;
    add_controls(record, folder, dpi);
    try {
        std::thread(storage::migrate_storage_worker,
                    storage::MigrationJob{std::move(channel.sender), state.notes.storage, folder})
            .detach();
    } catch (const std::system_error& e) {
        DestroyWindow(record.hwnd);
        return MigrationOutcome{i18n::i18n_format(
            i18n::pick("Failed to start the migration: {}", "无法启动迁移：{}"), {e.what()})};
    }
    SetTimer(record.hwnd, kPollTimer, kPollMs, nullptr);
    platform::dialog::show_dialog(record.hwnd, kTargetText);
    platform::dialog::run_modal(main, record.hwnd);
    // A quit message ends the modal loop early; the worker still owns the
    // folders, so its result is awaited before anything else happens.
    if (!record.outcome) record.outcome = wait_for_outcome(record.receiver);
    return std::move(record.outcome);
}

void show_notice(app::AppState& state, const MigrationOutcome& outcome) {
    const OutcomeNotice notice = outcome_notice(outcome);
    platform::dialog::message_dialog(state.view.fonts.dpi, state.view.hwnd, notice.title, notice.text);
}

}  // namespace

LRESULT CALLBACK migrate_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT out = 0;
    if (platform::dialog::handle_common_message(window, message, wparam, lparam, out)) return out;
    switch (message) {
        case WM_CLOSE:
            return 0;
        case WM_TIMER:
            if (auto* frame = platform::dialog::frame_of(window); frame != nullptr && wparam == kPollTimer) {
                on_poll(*static_cast<MigrateDialog*>(frame));
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool migrate_storage(app::AppState& state) {
    const auto picked = platform::dialog::pick_folder(
        state.view.hwnd, i18n::pick("Choose a new Storage folder", "选择新的存储目录"),
        state.notes.settings.storage_dir);
    if (!picked) return false;
    migrate_to(state, base::utf8::to_path(*picked));
    return true;
}

void migrate_to(app::AppState& state, const fs::path& folder) {
    app::save_document(state.notes, state.editor, state.errors);
    // Text that could not be saved would be left behind in the old folder.
    if (state.editor.dirty && state.notes.open_doc) {
        show_pending_error(state);
        return;
    }
    std::optional<MigrationOutcome> outcome;
    {
        const DisabledTools disabled(state.tools);
        const PausedWatch paused(state.nav_panel.watch);
        outcome = run_worker(state, folder);
        if (outcome && std::holds_alternative<storage::MigrationCopied>(*outcome)) {
            state.notes.settings.storage_dir = folder;
            app::save_settings_or_report(state);
            (void)app::reload_storage(state);  // a failure is its pending error, shown below
        }
    }
    if (outcome) show_notice(state, *outcome);
    show_pending_error(state);
    InvalidateRect(state.view.hwnd, nullptr, TRUE);
}

}  // namespace ui::migration_dlg
