#include "ui/paint/memo_tabs.h"

#include <mutex>

#include "storage/memos.h"

namespace ui::paint {

namespace {

bool notified(UniqueChangeNotification& watch) {
    if (!watch || WaitForSingleObject(watch.get(), 0) != WAIT_OBJECT_0) return false;
    if (!FindNextChangeNotification(watch.get())) watch.reset();
    return true;
}

// With `load`, the store first reads meta.txt when it holds nothing, as a
// listing would, so that an empty memo folder does not list at every paint.
MetaSeen meta_seen(const storage::Storage& memos, bool load) {
    MetaSeen seen;
    if (!memos.meta) return seen;
    storage::meta::MetaStore& store = *memos.meta;
    std::lock_guard lock(store.mutex);
    if (load) storage::meta::ensure_loaded(store.cache, storage::meta::meta_file_path(memos.root));
    seen.store = &store;
    seen.state = store.cache.state;
    seen.file_time = store.cache.file_time;
    return seen;
}

std::optional<std::uint64_t> open_memo_time(const std::optional<storage::OpenDoc>& open) {
    if (!open || open->id.as_memo() == nullptr) return std::nullopt;
    return open->disk_time;
}

}  // namespace

const std::vector<std::string>& memo_tab_names(MemoTabs& tabs, const storage::Storage& memos,
                                               const std::optional<storage::OpenDoc>& open) {
    if (tabs.root != memos.root) {
        tabs = MemoTabs{};
        tabs.root = memos.root;
        const std::filesystem::path folder = memos.root / L"memos";
        tabs.watch.reset(FindFirstChangeNotificationW(
            folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE));
    }
    const bool changed = notified(tabs.watch);
    // Without a watch another program's change could go unseen: list every time.
    if (!tabs.names || changed || !tabs.watch || meta_seen(memos, false) != tabs.meta ||
        open_memo_time(open) != tabs.open_memo_time) {
        std::vector<std::string> names;
        for (storage::MemoEntry& memo : storage::list_memos(memos)) names.push_back(std::move(memo.name));
        tabs.names = std::move(names);
        tabs.meta = meta_seen(memos, true);
        tabs.open_memo_time = open_memo_time(open);
    }
    return *tabs.names;
}

void forget_memo_tabs(MemoTabs& tabs) { tabs.names.reset(); }

}  // namespace ui::paint
