/*
 * Keeps an overlapped ReadDirectoryChangesW request pending on each of three folders and turns the
 * finished reports into dropped row-cache listings. check_folder_changes is polled: it starts the
 * watches when the root differs or a handle is missing, otherwise it drains each one through
 * take_changes, which asks for more before it returns. When a start or a new request fails, stop
 * leaves the handle empty, and the empty handle makes the next check start all three again.
 * Pausing and resuming take the same route, with stopped watches and a cleared root.
 */
#include "ui/nav/folder_watch.h"

#include <cstddef>
#include <cstring>

#include "sys/fs.h"

namespace ui::nav {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBufferDwords = 16 * 1024;  // 64 KiB of reports

// Must run with no request pending, since it clears the `overlapped` and hands out the buffer that
// the system writes into. The event is manual-reset, so the signal of the last report is cleared
// here.
bool request(DirectoryWatch& watch) {
    ResetEvent(watch.event.get());
    watch.overlapped = OVERLAPPED{};
    watch.overlapped.hEvent = watch.event.get();
    return ReadDirectoryChangesW(watch.handle.get(), watch.buffer.data(),
                                 static_cast<DWORD>(watch.buffer.size() * sizeof(DWORD)),
                                 watch.subtree ? TRUE : FALSE, watch.filter, nullptr, &watch.overlapped,
                                 nullptr) != 0;
}

void stop(DirectoryWatch& watch) {
    if (!watch.handle) return;
    CancelIoEx(watch.handle.get(), &watch.overlapped);
    // Cancelling only asks. The waiting call below returns once the system has let go of
    // `overlapped` and `buffer`; closing or reusing them earlier would let it write into freed
    // memory.
    DWORD ignored = 0;
    (void)GetOverlappedResult(watch.handle.get(), &watch.overlapped, &ignored, TRUE);
    watch.handle.reset();
    watch.event.reset();
}

constexpr DWORD kNames = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;

// A rename is reported as two entries, and the one with the old name counts as a removal.
bool removed(DWORD action) { return action == FILE_ACTION_REMOVED || action == FILE_ACTION_RENAMED_OLD_NAME; }

bool is_meta_txt(const fs::path& path) {
    return sys::fold_case(path.filename().native()) == sys::fold_case(L"meta.txt");
}

// A file opened in a folder's place (an unusable storage folder) takes a
// change request that never completes, and under Wine it cannot even be
// cancelled: only folders are watched.
bool is_folder(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(handle, &info) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

DirectoryWatch::~DirectoryWatch() { stop(*this); }

bool start_watch(DirectoryWatch& watch, const fs::path& folder, bool subtree, DWORD filter) {
    stop(watch);
    watch.folder = folder;
    watch.subtree = subtree;
    watch.filter = filter;
    watch.buffer.assign(kBufferDwords, 0);
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened at all. Sharing everything,
    // deletion included, keeps this handle from blocking other programs.
    watch.handle.reset(CreateFileW(
        folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    watch.event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Cleared before the checks: if the folder test fails, stop runs with no request made, and a
    // zeroed status reads as finished, so its wait returns at once.
    watch.overlapped = OVERLAPPED{};
    if (!watch.handle || !watch.event || !is_folder(watch.handle.get()) || !request(watch)) {
        stop(watch);
        return false;
    }
    return true;
}

bool take_changes(DirectoryWatch& watch, std::vector<FolderChange>& out) {
    if (!watch.handle) return false;
    DWORD bytes = 0;
    if (!GetOverlappedResult(watch.handle.get(), &watch.overlapped, &bytes, FALSE)) {
        if (GetLastError() == ERROR_IO_INCOMPLETE) return true;  // nothing yet
        stop(watch);
        return false;
    }
    // No bytes: more changes than the buffer holds; they are lost.
    const bool complete = bytes != 0;
    const auto* base = reinterpret_cast<const std::byte*>(watch.buffer.data());
    std::size_t offset = 0;
    while (complete && offset + sizeof(FILE_NOTIFY_INFORMATION) <= bytes) {
        FILE_NOTIFY_INFORMATION info;
        std::memcpy(&info, base + offset, sizeof info);
        const std::size_t name_at = offset + offsetof(FILE_NOTIFY_INFORMATION, FileName);
        if (name_at + info.FileNameLength > bytes) break;
        // FileNameLength counts bytes and the name has no terminator: 16 bytes give the 8
        // characters of `meta.txt`.
        std::wstring name(info.FileNameLength / sizeof(wchar_t), L'\0');
        std::memcpy(name.data(), base + name_at, info.FileNameLength);
        out.push_back({watch.folder / name, info.Action});
        if (info.NextEntryOffset == 0) break;
        offset += info.NextEntryOffset;
    }
    // The names are copied out by now, so the buffer may be overwritten. Lost reports also come
    // through here: the watch goes on, and only the result tells the caller.
    if (!request(watch)) {
        stop(watch);
        return false;
    }
    return complete;
}

void pause_folder_watch(FolderWatch& watch) {
    watch.paused = true;
    stop(watch.topics);
    stop(watch.diary);
    stop(watch.root_files);
}

void resume_folder_watch(FolderWatch& watch) {
    watch.paused = false;
    watch.root.clear();
}

bool check_folder_changes(FolderWatch& watch, RowCache& cache, const storage::Storage& storage) {
    if (watch.paused) return false;
    const fs::path& root = storage.root;
    // While one folder cannot be watched its handle stays empty, so each check comes through here
    // again, drops the listings and gives true.
    if (watch.root != root || !watch.topics.handle || !watch.diary.handle || !watch.root_files.handle) {
        watch.root = root;
        const bool topics =
            start_watch(watch.topics, root / L"topics", true, kNames | FILE_NOTIFY_CHANGE_LAST_WRITE);
        const bool diary = start_watch(watch.diary, root / L"diary", true, kNames);
        const bool files = start_watch(watch.root_files, root, false, kNames | FILE_NOTIFY_CHANGE_LAST_WRITE);
        cache.enabled = topics && diary && files;
        forget_topic_listings(cache);
        forget_diary_listing(cache);
        return true;
    }
    // The result compares generations instead of counting reports: a report that moves neither
    // counter gives false.
    const std::uint64_t topics_before = cache.topics_generation;
    const std::uint64_t diary_before = cache.diary_generation;
    std::vector<FolderChange> changes;
    if (!take_changes(watch.topics, changes)) forget_topic_listings(cache);
    for (const FolderChange& c : changes) forget_topics_around(cache, c.path);
    changes.clear();
    if (!take_changes(watch.diary, changes)) forget_diary_listing(cache);
    for (const FolderChange& c : changes) diary_entry_changed(cache, c.path, removed(c.action));
    changes.clear();
    // Lost reports may have included meta.txt, so they count as a change to it; reports on other
    // root files are ignored.
    bool meta_changed = !take_changes(watch.root_files, changes);
    for (const FolderChange& c : changes) meta_changed = meta_changed || is_meta_txt(c.path);
    if (meta_changed) recheck_topic_times(cache, storage);
    return cache.topics_generation != topics_before || cache.diary_generation != diary_before;
}

}  // namespace ui::nav
