#pragma once
// Change reports for the folders the tree rows are listed from, so a change
// made by another program shows at the next check, and a change drops only
// the listings it can have made stale.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "storage/storage.h"
#include "sys/handle.h"
#include "ui/nav/row_cache.h"

namespace ui::nav {

// One folder read with ReadDirectoryChangesW, a request always pending.
struct DirectoryWatch {
    std::filesystem::path folder;
    sys::UniqueKernelHandle handle;  // the folder, opened for listing
    sys::UniqueKernelHandle event;   // signalled when a report arrived
    OVERLAPPED overlapped{};
    std::vector<DWORD> buffer;  // DWORD-aligned, as the reports need
    bool subtree = false;
    DWORD filter = 0;

    DirectoryWatch() = default;
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;
    // A pending request writes into `overlapped` and `buffer`: it is
    // cancelled and waited for before they go.
    ~DirectoryWatch();
};

struct FolderChange {
    std::filesystem::path path;  // the changed entry, below the watched folder
    DWORD action = 0;            // FILE_ACTION_*
};

struct FolderWatch {
    std::filesystem::path root;  // the storage folder watched
    DirectoryWatch topics;       // topics/, with every folder below it
    DirectoryWatch diary;        // diary/, with every folder below it
    DirectoryWatch root_files;   // the root's own files: meta.txt holds the topics' times
    bool paused = false;
};

// Starts watching a folder; false when it cannot be watched.
bool start_watch(DirectoryWatch& watch, const std::filesystem::path& folder, bool subtree, DWORD filter);
// Gives the changes reported since the last call and asks for more. False
// when the reports were lost (too many at once) or the watch failed: the
// caller must assume anything changed.
bool take_changes(DirectoryWatch& watch, std::vector<FolderChange>& out);

// Stops every watch until `resume_folder_watch`. A watched folder cannot be
// removed under Wine, and moving the storage folder removes the old ones.
void pause_folder_watch(FolderWatch& watch);
// The next check watches the storage folder afresh and drops every listing.
void resume_folder_watch(FolderWatch& watch);

// Drops the listings that the reported changes may have made stale. Watches
// a new storage folder afresh; while a folder cannot be watched its
// listings are not kept at all. Gives true when anything was dropped.
bool check_folder_changes(FolderWatch& watch, RowCache& cache, const storage::Storage& storage);

}  // namespace ui::nav
