#include "ui/nav/folder_watch.h"

namespace ui::nav {
namespace {

UniqueChangeNotification watch_folder(const std::filesystem::path& folder, bool subtree, DWORD filter) {
    return UniqueChangeNotification(
        FindFirstChangeNotificationW(folder.c_str(), subtree ? TRUE : FALSE, filter));
}

// True when the handle fired; it is armed again before the caller lists, so
// a change made during that listing is seen at the next check.
bool fired(UniqueChangeNotification& handle) {
    if (!handle) return false;
    if (WaitForSingleObject(handle.get(), 0) != WAIT_OBJECT_0) return false;
    if (!FindNextChangeNotification(handle.get())) handle.reset();
    return true;
}

constexpr DWORD kNames = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;

}  // namespace

bool check_folder_changes(FolderWatch& watch, RowCache& cache, const std::filesystem::path& root) {
    if (watch.root != root || !watch.topics || !watch.diary || !watch.root_files) {
        watch.root = root;
        // A topic's order and tooltip follow its file's time and meta.txt.
        watch.topics = watch_folder(root / L"topics", true, kNames | FILE_NOTIFY_CHANGE_LAST_WRITE);
        watch.diary = watch_folder(root / L"diary", true, kNames);
        watch.root_files =
            watch_folder(root, false, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
        cache.enabled = watch.topics && watch.diary && watch.root_files;
        forget_topic_listings(cache);
        forget_diary_listing(cache);
        return true;
    }
    bool dropped = false;
    const bool topics_changed = fired(watch.topics);
    const bool root_changed = fired(watch.root_files);
    if (topics_changed || root_changed) {
        forget_topic_listings(cache);
        dropped = true;
    }
    if (fired(watch.diary)) {
        forget_diary_listing(cache);
        dropped = true;
    }
    return dropped;
}

}  // namespace ui::nav
