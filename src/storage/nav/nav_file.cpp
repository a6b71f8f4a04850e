/*
 * Connects the fold sets in memory with the file in the main storage folder. Loading builds the
 * default folding from the diary tree and then adds the stored keys; both load_nav forms end in
 * load_nav_state.
 */
#include "storage/atomic_write.h"
#include "storage/nav/nav_state.h"
#include "storage/text_file.h"

namespace storage {

void load_nav_state(NavState& nav, const std::vector<DiaryYear>& diary_years,
                    const std::filesystem::path& storage_root) {
    // Both later steps only insert, so keys from an earlier load would otherwise survive.
    nav.collapsed.clear();
    nav.expanded.clear();
    apply_default_collapse(nav, diary_years);
    const FileRead text = read_text_file(storage_root / kNavFileName);
    if (!text.ok()) return;
    merge_nav_text(nav, text.bytes);
}

void load_nav(NavState& nav, const Storage& diary, const Storage& main) {
    load_nav_state(nav, diary_tree(diary.root), main.root);
}

void load_nav(NavState& nav, std::vector<DiaryDay> diary_days, const Storage& main) {
    load_nav_state(nav, diary_tree_of(std::move(diary_days)), main.root);
}

void save_nav(const NavState& nav, const Storage& main) {
    // Dropped on failure: the sets stay in memory and the next save writes them.
    (void)write_file_atomic(main.root / kNavFileName, serialize_nav(nav));
}

}  // namespace storage
