#include "app/nav.h"

#include "storage/diary.h"

namespace app {

void load_nav(AppState& state) {
    storage::load_nav_state(state.nav, storage::diary_tree(state.diary_store.root), state.storage.root);
}

void save_nav(const AppState& state) { storage::save_nav(state.nav, state.storage); }

}  // namespace app
