/*
 * Wraps the Win32 calls for listing, inspecting and renaming files, with results in standard
 * types. Handles sit in small owners that close them on every return path. Whether a link or its
 * target is examined depends on the call: attribute queries and listings describe the link itself,
 * while opening a handle follows it.
 */
#include <windows.h>

#include "storage/os_files.h"

namespace storage::os {

namespace {

std::uint64_t ticks(const FILETIME& ft) {
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Owns a search handle, which must be closed with FindClose and not CloseHandle. Copying is
// disabled so that it is closed once.
class FindHandle {
public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    ~FindHandle() {
        if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    [[nodiscard]] HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// The counterpart for handles from CreateFileW. That call reports failure as INVALID_HANDLE_VALUE,
// not null, hence the test in the destructor.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    [[nodiscard]] HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

}  // namespace

// Entries are appended to `out`; what it already holds stays.
bool list_folder(const std::filesystem::path& folder, std::vector<DirEntry>& out) {
    std::wstring pattern = folder.native();
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    // The basic level leaves out the short 8.3 names, and the large fetch asks for bigger batches
    // per query; both make long listings cheaper.
    FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE) return false;
    do {
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        DirEntry entry;
        entry.name.assign(name);
        entry.is_folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.is_reparse_point = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entry.write_time = ticks(data.ftLastWriteTime);
        entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        out.push_back(std::move(entry));
    } while (FindNextFileW(find.get(), &data));
    return true;
}

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder. Asking only for attributes
// and sharing everything keeps this from getting in the way of other users of the file.
std::optional<std::uint64_t> write_time(const std::filesystem::path& path) {
    // Opening the file follows a link to its target, as the attributes of
    // a directory listing would not.
    FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return std::nullopt;
    FILETIME written;
    if (!GetFileTime(file.get(), nullptr, nullptr, &written)) return std::nullopt;
    return ticks(written);
}

Kind kind_of(const std::filesystem::path& path) {
    // These are the attributes of the path itself, so a link to a file already leaves as a file at
    // the next test but one.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::missing;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Kind::file;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return Kind::folder;
    // A link: what it points to decides.
    FileHandle target(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // A folder link whose target cannot be opened, such as a junction to a removed folder, counts
    // as a file.
    return target.get() == INVALID_HANDLE_VALUE ? Kind::file : Kind::folder;
}

bool entry_exists(const std::filesystem::path& path) {
    // Does not follow links, so a link with a missing target still exists here.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The handle is opened through links, so a folder and a junction to it give the same id.
std::optional<FileId> folder_id(const std::filesystem::path& folder) {
    FileHandle file(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without flags the call neither replaces an existing target nor copies a file to another
    // volume; both cases return an error.
    if (MoveFileExW(from.c_str(), to.c_str(), 0)) return {};
    // The error code has to be fetched before another system call can overwrite it.
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

}  // namespace storage::os
