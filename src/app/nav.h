#pragma once
// The tree state of the storage folder in the AppState: nav.txt over the
// default folding of the diary.

#include "app/app_state.h"

namespace app {

void load_nav(AppState& state);
void save_nav(const AppState& state);

}  // namespace app
