/*
 * Saves the settings and, on failure, replaces the pending error with the text of that failure.
 */
#include "app/settings_save.h"

#include "storage/settings.h"

namespace app {

void save_settings_or_report(AppState& state) {
    const base::Status saved = storage::save_settings(state.notes.settings);
    if (!saved) state.errors.pending_error = storage::settings_save_error_text(saved.error());
}

}  // namespace app
