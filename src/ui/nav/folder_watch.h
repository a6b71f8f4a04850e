#pragma once
// Change notifications for the folders the tree rows are listed from, so a
// change made by another program shows at the next check without listing
// the tree at every paint.

#include <windows.h>

#include <filesystem>

#include "platform/handle.h"
#include "ui/nav/row_cache.h"

namespace ui::nav {

struct ChangeNotificationTraits {
    using pointer = HANDLE;
    static pointer empty() { return INVALID_HANDLE_VALUE; }
    static bool valid(pointer h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(pointer h) { FindCloseChangeNotification(h); }
};
using UniqueChangeNotification = platform::UniqueHandle<ChangeNotificationTraits>;

struct FolderWatch {
    std::filesystem::path root;           // the storage folder watched
    UniqueChangeNotification topics;      // topics/, with every folder below it
    UniqueChangeNotification diary;       // diary/, with every folder below it
    UniqueChangeNotification root_files;  // the root's own files: meta.txt holds the topics' times
};

// Drops the listings that a reported change may have made stale. Watches a
// new storage folder afresh; while a folder cannot be watched its listings
// are not kept at all. Gives true when anything was dropped.
bool check_folder_changes(FolderWatch& watch, RowCache& cache, const std::filesystem::path& root);

}  // namespace ui::nav
