/*
 * Answers the storage code's file-system questions through the Win32 API. The attributes function
 * looks at one path, and the exists and is_ tests and remove_tree build on its answer, while list
 * and entry_of fill an Entry from find data. Both routes pass the reparse tag through is_link_tag,
 * so they agree on what a link is. Failed lookups come back as none, an empty list or false;
 * rename_no_replace also gives the system's error code.
 */
#include <windows.h>

#include "storage/assets/disk.h"

namespace fs = std::filesystem;

namespace storage::disk {
namespace {

// Wine reports a Unix symbolic link as a reparse point without a tag; other
// tagged reparse points (cloud placeholders, deduplicated files) are
// ordinary files and folders.
bool is_link_tag(DWORD attrs, DWORD tag) {
    // The tag field has a meaning only when this attribute is set, so the attribute is tested
    // first.
    if ((attrs & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
    return tag == 0 || tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

// Find handles must be closed with FindClose and not CloseHandle, hence two separate owners.
// Neither may be copied, since both copies would close the same handle.
struct FindHandle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~FindHandle() {
        if (h != INVALID_HANDLE_VALUE) FindClose(h);
    }
};

struct FileHandle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

// Find data carries the reparse tag in dwReserved0. A failed lookup gives 0, which is_link_tag
// counts as a link, so remove_tree does not descend into a reparse point it could not identify.
DWORD reparse_tag(const fs::path& path) {
    WIN32_FIND_DATAW data;
    FindHandle find{
        FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0)};
    if (find.h == INVALID_HANDLE_VALUE) return 0;
    return data.dwReserved0;
}

bool is_dot_name(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

}  // namespace

std::optional<Attributes> attributes(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    const DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    Attributes out;
    out.folder = (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The second lookup is made only for reparse points; an ordinary path costs one call.
    if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) out.link = is_link_tag(attrs, reparse_tag(path));
    return out;
}

bool exists(const fs::path& path) { return attributes(path).has_value(); }

bool is_file(const fs::path& path) {
    const auto a = attributes(path);
    return a && !a->folder && !a->link;
}

bool is_folder(const fs::path& path) {
    const auto a = attributes(path);
    return a && a->folder && !a->link;
}

bool is_folder_following_links(const fs::path& path) {
    const auto a = attributes(path);
    return a && a->folder;
}

std::vector<Entry> list(const fs::path& folder) {
    std::vector<Entry> out;
    if (folder.empty()) return out;
    WIN32_FIND_DATAW data;
    const fs::path pattern = folder / L"*";
    FindHandle find{FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH)};
    if (find.h == INVALID_HANDLE_VALUE) return out;
    do {
        // In a do-while loop, continue jumps to the condition, so FindNextFileW still advances.
        if (is_dot_name(data.cFileName)) continue;
        Entry e;
        e.name = fs::path(data.cFileName);
        e.path = folder / e.name;
        e.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        e.link = is_link_tag(data.dwFileAttributes, data.dwReserved0);
        // Joins two 32-bit halves: high 1 and low 5 give 4294967301. The high half is widened
        // before the shift, which would otherwise overflow.
        e.write_time =
            (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
        e.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
        out.push_back(std::move(e));
    } while (FindNextFileW(find.h, &data));
    return out;
}

std::optional<Entry> entry_of(const fs::path& path) {
    const std::wstring& text = path.native();
    // The find call would expand a wildcard and could return some other entry that matches it.
    if (text.empty() || text.find_first_of(L"*?") != std::wstring::npos) return std::nullopt;
    WIN32_FIND_DATAW data;
    FindHandle find{
        FindFirstFileExW(text.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0)};
    if (find.h == INVALID_HANDLE_VALUE) return std::nullopt;
    Entry e;
    e.name = fs::path(data.cFileName);
    // The last component is replaced by the name found: asking for a\NOTE.md when the disk holds
    // note.md gives a\note.md.
    e.path = path.parent_path() / e.name;
    e.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.link = is_link_tag(data.dwFileAttributes, data.dwReserved0);
    e.write_time =
        (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    e.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return e;
}

bool is_empty_folder(const fs::path& folder) {
    if (folder.empty()) return false;
    WIN32_FIND_DATAW data;
    const fs::path pattern = folder / L"*";
    FindHandle find{
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0)};
    // An error other than "file not found" means the folder could not be read, and that counts as
    // not empty.
    if (find.h == INVALID_HANDLE_VALUE) {
        // An empty folder may list nothing at all, not even "." and "..".
        return GetLastError() == ERROR_FILE_NOT_FOUND && is_folder_following_links(folder);
    }
    do {
        if (!is_dot_name(data.cFileName)) return false;
    } while (FindNextFileW(find.h, &data));
    return true;
}

std::wstring fold_case(const std::wstring& name) {
    // Works on a copy, in place and character for character, so the length does not change.
    std::wstring out = name;
    if (!out.empty()) CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

bool FolderVisits::enter(const fs::path& folder) {
    // Access 0 asks for metadata only, and the backup flag is required to open a folder at all.
    // Links are followed here, so a link and the folder it points to get the same identity.
    FileHandle file{CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.h, &info)) return false;
    const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    // A file index is unique only within its volume, so the serial number is part of the key. The
    // second member is false when the pair was already there.
    return seen_.emplace(info.dwVolumeSerialNumber, index).second;
}

bool rename_no_replace(const fs::path& from, const fs::path& to, std::error_code& ec) {
    // With flags 0 an existing target is not replaced, and a move to another volume fails instead
    // of turning into a copy.
    if (MoveFileExW(from.c_str(), to.c_str(), 0)) {
        ec.clear();
        return true;
    }
    ec.assign(static_cast<int>(GetLastError()), std::system_category());
    return false;
}

bool copy_file_no_replace(const fs::path& from, const fs::path& to) {
    return CopyFileW(from.c_str(), to.c_str(), TRUE) != 0;
}

bool remove_file(const fs::path& path) {
    if (DeleteFileW(path.c_str())) return true;
    // A read-only file is still the user's to delete.
    const DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) {
        // DeleteFileW refuses a read-only file, so the attribute is cleared and the deletion tried
        // once more.
        SetFileAttributesW(path.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
        return DeleteFileW(path.c_str()) != 0;
    }
    return false;
}

bool remove_folder(const fs::path& path) { return RemoveDirectoryW(path.c_str()) != 0; }

bool remove_tree(const fs::path& path) {
    const auto a = attributes(path);
    if (!a) return false;
    // This must come before the folder test: a link to a folder has both flags set, and listing it
    // would delete the contents of its target.
    if (a->link) return a->folder ? remove_folder(path) : remove_file(path);
    if (!a->folder) return remove_file(path);
    bool ok = true;
    // The whole listing is read and its find handle closed before anything is deleted, so no open
    // handle of ours holds the folder when it is removed.
    for (const Entry& e : list(path)) {
        // A failure does not stop the loop; the remaining entries are still removed and the result
        // becomes false.
        if (!remove_tree(e.path)) ok = false;
    }
    return remove_folder(path) && ok;
}

fs::path full_path(const fs::path& path) {
    std::wstring in = path.native();
    // With no buffer the call returns the size including the ending null, and with one the length
    // without it: for C:\a first 5, then 4. The second resize drops the null.
    DWORD n = GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
    std::wstring out;
    if (n != 0) {
        out.resize(n);
        n = GetFullPathNameW(in.c_str(), n, out.data(), nullptr);
        out.resize(n);
    } else {
        out = in;
    }
    // The longer prefix is tested first because the shorter one matches it too. \\?\UNC\srv\share
    // becomes \\srv\share, and \\?\C:\a becomes C:\a.
    if (out.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        out = L"\\\\" + out.substr(8);
    } else if (out.rfind(L"\\\\?\\", 0) == 0) {
        out = out.substr(4);
    }
    return fs::path(out);
}

}  // namespace storage::disk
