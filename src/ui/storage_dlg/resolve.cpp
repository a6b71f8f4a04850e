#include "ui/storage_dlg/resolve.h"

#include <utility>

#include "app/current_doc.h"
#include "base/utf8.h"
#include "i18n/texts.h"
#include "platform/dialog/picker.h"
#include "storage/app_folders.h"
#include "ui/repaint.h"
#include "ui/storage_dlg/geometry.h"
#include "ui/storage_dlg/storage_dialog.h"

namespace ui::storage_dlg {

ProblemOutcome resolve_storage_problem(app::AppState& state, std::string text) {
    const HWND window = state.view.hwnd;
    ProblemSteps steps;
    steps.show_dialog = [&](const std::string& shown) {
        // The dialog keeps the window from painting while it is up: paint it
        // now, with the status bar's latest problem and without the picker.
        ui::repaint(state.view);
        UpdateWindow(window);
        auto result = show_storage_dialog(window, state.view.fonts.dpi, shown);
        // A dialog that cannot be made is never reported: it counts as Quit.
        return result ? static_cast<int>(*result) : kQuitId;
    };
    steps.pick_folder = [&]() -> std::optional<std::filesystem::path> {
        auto picked = platform::dialog::pick_folder(window, i18n::text(i18n::TextId::ChooseStorageFolder),
                                                    state.notes.settings.storage_dir);
        if (!picked) return std::nullopt;
        return base::utf8::to_path(*picked);
    };
    steps.default_folder = [] { return storage::default_storage_dir(); };
    steps.switch_folder = [&](const std::filesystem::path& folder) {
        return app::switch_storage_dir(state, folder);
    };
    steps.take_pending_error = [&] { return std::exchange(state.errors.pending_error, std::nullopt); };
    return run_problem_loop(std::move(text), steps);
}

}  // namespace ui::storage_dlg
