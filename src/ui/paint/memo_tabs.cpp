#include "ui/paint/memo_tabs.h"

#include "storage/memos.h"
#include "storage/meta/meta_store.h"

namespace ui::paint {

namespace {

// None when the path cannot be read, which differs from every time it has.
std::optional<std::uint64_t> write_time(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool notified(UniqueChangeNotification& watch) {
    if (!watch || WaitForSingleObject(watch.get(), 0) != WAIT_OBJECT_0) return false;
    if (!FindNextChangeNotification(watch.get())) watch.reset();
    return true;
}

}  // namespace

const std::vector<std::string>& memo_tab_names(MemoTabs& tabs, const storage::Storage& memos) {
    const std::filesystem::path folder = memos.root / L"memos";
    if (tabs.root != memos.root) {
        tabs = MemoTabs{};
        tabs.root = memos.root;
        tabs.watch.reset(FindFirstChangeNotificationW(
            folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE));
    }
    const bool changed = notified(tabs.watch);
    const auto folder_time = write_time(folder);
    const auto meta_time = write_time(storage::meta::meta_file_path(memos.root));
    // Without a watch an in-place write could go unseen: list every time.
    if (!tabs.names || changed || !tabs.watch || folder_time != tabs.folder_time ||
        meta_time != tabs.meta_time) {
        tabs.folder_time = folder_time;
        tabs.meta_time = meta_time;
        std::vector<std::string> names;
        for (storage::MemoEntry& memo : storage::list_memos(memos)) names.push_back(std::move(memo.name));
        tabs.names = std::move(names);
    }
    return *tabs.names;
}

}  // namespace ui::paint
