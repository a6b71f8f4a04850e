#pragma once
// The storage-problem dialog's loop: the dialog again and again until a
// folder loads or the user quits. The steps that touch windows and disks are
// given by the caller, so the loop's decisions need neither.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ui::storage_dlg {

struct ProblemSteps {
    // One dialog showing the text: kChooseAnotherId, kUseDefaultId, or
    // kQuitId (also for Esc, the close box and a dialog that cannot be made).
    std::function<int(const std::string& text)> show_dialog;
    // None when the picker was cancelled.
    std::function<std::optional<std::filesystem::path>()> pick_folder;
    std::function<std::filesystem::path()> default_folder;
    // Makes the folder the storage folder; true when it was loaded.
    std::function<bool(const std::filesystem::path& folder)> switch_folder;
    // The pending error, which becomes none.
    std::function<std::optional<std::string>()> take_pending_error;
};

enum class ProblemOutcome : bool { Quit = false, Loaded = true };

// Once a folder loaded, a pending error the switch left on the way (the
// settings could not be saved) stays for the caller to show as any other
// error: the folder is in use and the dialog does not come back for it.
[[nodiscard]] ProblemOutcome run_problem_loop(std::string text, const ProblemSteps& steps);

}  // namespace ui::storage_dlg
