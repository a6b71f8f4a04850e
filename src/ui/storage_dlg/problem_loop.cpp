/*
 * Turns each dialog answer into a folder to try, and asks again with the newest failure text until
 * a switch succeeds or the user quits.
 */
#include "ui/storage_dlg/problem_loop.h"

#include <utility>

#include "ui/storage_dlg/geometry.h"

namespace ui::storage_dlg {

ProblemOutcome run_problem_loop(std::string text, const ProblemSteps& steps) {
    for (;;) {
        std::optional<std::filesystem::path> folder;
        switch (steps.show_dialog(text)) {
            case kChooseAnotherId:
                folder = steps.pick_folder();
                // This continues the for loop, not the switch: a cancelled picker brings the
                // dialog back with its text unchanged.
                if (!folder) continue;
                break;
            case kUseDefaultId:
                folder = steps.default_folder();
                break;
            default:
                return ProblemOutcome::Quit;
        }
        if (steps.switch_folder(*folder)) return ProblemOutcome::Loaded;
        // A failed switch always leaves its text; keep the last one if not.
        if (std::optional<std::string> failure = steps.take_pending_error()) text = std::move(*failure);
    }
}

}  // namespace ui::storage_dlg
