#include "app/nav.h"

namespace app {

void load_nav(AppState& state) { storage::load_nav(state.nav, state.diary_store, state.storage); }

void save_nav(const AppState& state) { storage::save_nav(state.nav, state.storage); }

}  // namespace app
