#include "app/nav.h"

#include "storage/atomic_write.h"
#include "storage/diary.h"
#include "storage/text_file.h"

namespace app {

namespace {

std::filesystem::path nav_path(const AppState& state) {
    return state.storage.root / std::filesystem::path(std::u8string(u8"nav.txt"));
}

}  // namespace

void load_nav(AppState& state) {
    state.nav = storage::NavState{};
    storage::apply_default_collapse(state.nav, storage::diary_tree(state.diary_store.root));
    const storage::FileRead file = storage::read_text_file(nav_path(state));
    if (file.ok()) storage::merge_nav_text(state.nav, file.bytes);
}

void save_nav(const AppState& state) {
    // A failed write is dropped: the state stays in memory for the next save.
    (void)storage::write_file_atomic(nav_path(state), storage::serialize_nav(state.nav));
}

}  // namespace app
