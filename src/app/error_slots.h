#pragma once
// The errors waiting to be shown, and what was already shown. No window
// types: document logic fills them, the window shows them.

#include <chrono>
#include <optional>
#include <string>

namespace app {

struct ErrorSlots {
    std::optional<std::string> status_error;   // red in the status bar
    std::optional<std::string> pending_error;  // shown once by show_pending_error
    std::optional<std::string> storage_problem;
    // A pending-error box is open; later errors wait until it is closed.
    bool error_box_open = false;
    // The edit time of the text whose failed save was last shown: the
    // autosave retries it silently until the text changes again.
    std::optional<std::chrono::steady_clock::time_point> save_failure_shown_for;
    // The save made by closing the window failed: the next close closes without saving.
    bool close_save_failed = false;
};

}  // namespace app
