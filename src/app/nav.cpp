#include "app/nav.h"

namespace app {

void load_nav(AppState& state) { storage::load_nav(state.nav, state.diary_store, state.storage); }

void load_nav(AppState& state, std::vector<storage::DiaryDay> diary_days) {
    storage::load_nav(state.nav, std::move(diary_days), state.storage);
}

void save_nav(const AppState& state) { storage::save_nav(state.nav, state.storage); }

}  // namespace app
