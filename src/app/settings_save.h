#pragma once
// Saving settings.toml after the user changed a setting. The change stays in
// effect when the save fails: the failure becomes the pending error.

#include "app/app_state.h"

namespace app {

void save_settings_or_report(AppState& state);

}  // namespace app
