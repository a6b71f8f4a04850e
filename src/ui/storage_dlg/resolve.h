#pragma once
// Start-up's answer to an unusable storage folder, once the main window is
// shown: the dialog until a folder loads or the user quits.

#include <string>

#include "app/app_state.h"
#include "ui/storage_dlg/problem_loop.h"

namespace ui::storage_dlg {

// Loaded: the chosen folder is in use; a pending error left by the switch
// (the settings could not be saved) is still there to be shown.
[[nodiscard]] ProblemOutcome resolve_storage_problem(app::AppState& state, std::string text);

}  // namespace ui::storage_dlg
