#pragma once
// The tree state of the storage folder in the AppState: nav.txt over the
// default folding of the diary.

#include <vector>

#include "app/app_state.h"
#include "storage/diary.h"

namespace app {

void load_nav(AppState& state);
// The same with the diary days the tidy pass listed.
void load_nav(AppState& state, std::vector<storage::DiaryDay> diary_days);
void save_nav(const AppState& state);

}  // namespace app
