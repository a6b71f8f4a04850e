/*
 * Wraps the Win32 calls for whole files, folders, environment variables and known folders, turning
 * failed file calls into std::error_code values of the system category. Reads and writes hold
 * their handle in a small owner that closes it on early returns too. An atomic write is put
 * together by the caller: write a second file with `flush`, then move it over the target.
 */
#include <windows.h>
// After windows.h:
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

#include "storage/sys/files.h"

namespace storage::sys {

namespace {

// Sole owner of a file handle; copying is off because two owners would close the same handle
// twice.
class File {
public:
    explicit File(HANDLE h) : h_(h) {}
    ~File() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    [[nodiscard]] HANDLE get() const { return h_; }
    [[nodiscard]] bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    // Closes now so that a failing close is seen.
    bool close() { return CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE)) != 0; }

private:
    HANDLE h_;
};

// Call it straight after the failing call, as a later Win32 call may overwrite the value. In
// `return last_error()` the code is taken before the File destructor runs CloseHandle.
std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

}  // namespace

std::error_code read_whole_file(const std::filesystem::path& path, std::string& out) {
    out.clear();
    File file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return last_error();
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
        out.reserve(static_cast<std::size_t>(size.QuadPart));
    // Read to the end rather than trust the size: the file may grow meanwhile.
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            const std::error_code error = last_error();
            out.clear();
            return error;
        }
        if (got == 0) break;
        out.append(buffer, got);
    }
    return {};
}

std::error_code write_whole_file(const std::filesystem::path& path, std::string_view bytes, bool flush) {
    // OPEN_ALWAYS and then truncating: CREATE_ALWAYS refuses an existing
    // hidden or system file.
    File file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return last_error();
    // The handle starts at offset 0, so this cuts an existing file to nothing; otherwise old bytes
    // would remain after a shorter new text.
    if (!SetEndOfFile(file.get())) return last_error();
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile counts in 32 bits, so a piece is at most 1 GiB: 2.5 GiB go out as 1, 1 and 0.5
        // GiB when each write takes its whole piece.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr)) return last_error();
        // Success with nothing written would otherwise loop forever.
        if (written == 0) return {ERROR_WRITE_FAULT, std::system_category()};
        done += written;
    }
    if (flush && !FlushFileBuffers(file.get())) return last_error();
    if (!file.close()) return last_error();
    return {};
}

std::error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return last_error();
    }
    return {};
}

std::error_code delete_file(const std::filesystem::path& path) {
    if (!DeleteFileW(path.c_str())) return last_error();
    return {};
}

bool path_exists(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return true;
    // A name that exists but cannot be looked at is still taken.
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
}

// Tries the folder itself first and climbs only when an ancestor is missing. With just C:\a
// present, C:\a\b\c fails with ERROR_PATH_NOT_FOUND, the recursion creates C:\a\b, and the second
// try creates c.
std::error_code create_folders(const std::filesystem::path& path) {
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    std::error_code error = last_error();
    // The name may belong to a file, which is an error; only a folder counts as done.
    if (error.value() == ERROR_ALREADY_EXISTS) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
        return error;
    }
    if (error.value() != ERROR_PATH_NOT_FOUND) return error;
    const std::filesystem::path parent = path.parent_path();
    // Ends the climb: a plain relative name has an empty parent and a drive root is its own.
    if (parent.empty() || parent == path) return error;
    if (const std::error_code up = create_folders(parent)) return up;
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    error = last_error();
    // Another process may have created it since the first try.
    if (error.value() == ERROR_ALREADY_EXISTS) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
    }
    return error;
}

bool is_not_found(const std::error_code& error) {
    // Catches codes of other categories that map to the same condition; the list below adds
    // Windows codes that need not map to it.
    if (error == std::errc::no_such_file_or_directory) return true;
    if (error.category() != std::system_category()) return false;
    switch (error.value()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return true;
        default:
            return false;
    }
}

bool is_disk_full(const std::error_code& error) {
    return error.category() == std::system_category() &&
           (error.value() == ERROR_DISK_FULL || error.value() == ERROR_HANDLE_DISK_FULL);
}

std::optional<std::wstring> environment_variable(const wchar_t* name) {
    std::wstring value;
    // With no buffer the call returns the size with the terminator, and on success the length
    // without it. For "abc" that is 4, then 3, and 3 < 4 ends the loop; had the value grown to
    // "abcdef", the answer 7 would size the next try.
    DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    // The value can change between the calls; retry with the new size.
    while (needed != 0) {
        value.resize(needed);
        const DWORD got = GetEnvironmentVariableW(name, value.data(), needed);
        if (got < needed) {
            value.resize(got);
            return value;
        }
        needed = got;
    }
    return std::nullopt;
}

std::optional<std::wstring> known_folder(KnownFolder folder) {
    const KNOWNFOLDERID* id = &FOLDERID_Profile;
    switch (folder) {
        case KnownFolder::profile:
            id = &FOLDERID_Profile;
            break;
        case KnownFolder::roaming_app_data:
            id = &FOLDERID_RoamingAppData;
            break;
        case KnownFolder::local_app_data:
            id = &FOLDERID_LocalAppData;
            break;
        case KnownFolder::desktop:
            id = &FOLDERID_Desktop;
            break;
    }
    wchar_t* path = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(*id, 0, nullptr, &path);
    std::optional<std::wstring> out;
    if (SUCCEEDED(hr) && path != nullptr) out.emplace(path);
    CoTaskMemFree(path);  // also on failure, as the call asks
    return out;
}

}  // namespace storage::sys
