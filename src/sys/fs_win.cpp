/*
 * Wraps the Win32 file calls and hands failures back as system error codes. Listing, whole-file
 * reads and writes, moves, copies, links, flushes, removals and folder creation ask
 * faults::on_call before the step it guards; questions about attributes, times and identity, and
 * read_file_start, run without it. Completed writes, flushes, moves and removals are then reported
 * to the fault recorder, so its picture of the disk follows what really happened. remove_tree and
 * create_folders recurse over the single-entry operations. The last Win32 error belongs to the
 * thread and later calls overwrite it, so it is read before anything else runs.
 */
#include <windows.h>

#include <algorithm>

#include "sys/faults.h"
#include "sys/fs.h"
#include "sys/handle.h"

namespace fs = std::filesystem;

namespace sys {
namespace {

// In "return last_error()" the code is fetched before the local handles are destroyed, so closing
// them cannot replace it.
std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }
std::error_code error_of(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

// Joins the two 32-bit halves. The high half is widened before the shift, or its bits would be
// lost: high 1 and low 2 give 4294967298.
std::uint64_t ticks(const FILETIME& ft) {
    return (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
}

// Wine reports a Unix symbolic link as a reparse point without a tag.
bool is_link(DWORD attributes, DWORD tag) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
    // reparse_tag also gives 0 when its search fails, so a reparse point whose tag cannot be read
    // counts as a link, and remove_tree does not descend into it.
    return tag == 0 || tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

bool is_dot_name(const wchar_t* name) {
    // The tests stop at the first mismatch, so nothing is read past the terminator. "." and ".."
    // match; ".git" and "..." do not.
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

DirEntry entry_from(const fs::path& folder, const WIN32_FIND_DATAW& data) {
    DirEntry e;
    e.name = fs::path(data.cFileName);
    e.path = folder / e.name;
    e.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // dwReserved0 holds the reparse tag only when the reparse attribute is set, which is_link
    // checks first.
    e.link = is_link(data.dwFileAttributes, data.dwReserved0);
    e.write_time = ticks(data.ftLastWriteTime);
    e.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return e;
}

// Opening follows a link to its target.
UniqueKernelHandle open_for_attributes(const fs::path& path) {
    // Asking for attributes alone and sharing everything lets this open succeed while others use
    // the file. FILE_FLAG_BACKUP_SEMANTICS is required to open a folder at all.
    return UniqueKernelHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// GetFileAttributesW tells that a path is a reparse point but not of which kind; the search data
// carries the tag.
DWORD reparse_tag(const fs::path& path) {
    WIN32_FIND_DATAW data;
    UniqueFindHandle find(
        FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!find) return 0;
    return data.dwReserved0;
}

std::error_code create_one_folder(const fs::path& path) {
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    const std::error_code error = last_error();
    // The same code comes back when a file has the name, so only a folder, or a link to one,
    // counts as success. The error was saved above because this check makes Win32 calls of its
    // own.
    if (error.value() == ERROR_ALREADY_EXISTS && is_folder_following_links(path)) return {};
    return error;
}

}  // namespace

Result<std::vector<DirEntry>> list_folder(const fs::path& folder) {
    if (const auto injected = faults::on_call(faults::Op::list, folder)) return injected;
    // An empty path would turn the pattern into a bare "*" and list the current directory.
    if (folder.empty()) return error_of(ERROR_PATH_NOT_FOUND);
    std::vector<DirEntry> out;
    WIN32_FIND_DATAW data;
    const fs::path pattern = folder / L"*";
    UniqueFindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        const std::error_code error = last_error();
        // An empty folder may list nothing at all, not even "." and "..".
        if (error.value() == ERROR_FILE_NOT_FOUND && is_folder_following_links(folder)) return out;
        return error;
    }
    do {
        if (!is_dot_name(data.cFileName)) out.push_back(entry_from(folder, data));
    } while (FindNextFileW(find.get(), &data));
    // A finished listing also ends with a failed FindNextFileW; only ERROR_NO_MORE_FILES means the
    // end. With any other code the entries gathered so far are dropped, so a partial list never
    // passes for a whole one.
    const DWORD end = GetLastError();
    if (end != ERROR_NO_MORE_FILES) return error_of(end);
    return out;
}

std::vector<DirEntry> list(const fs::path& folder) {
    auto listed = list_folder(folder);
    if (!listed) return {};
    return std::move(listed).value();
}

std::optional<DirEntry> entry_of(const fs::path& path) {
    const std::wstring& text = path.native();
    // The search call takes wildcards, so a path with "*" or "?" would return some other entry
    // that happens to match.
    if (text.empty() || text.find_first_of(L"*?") != std::wstring::npos) return std::nullopt;
    WIN32_FIND_DATAW data;
    UniqueFindHandle find(
        FindFirstFileExW(text.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!find) return std::nullopt;
    // Only the last part takes its stored spelling: asking for C:\dir\FILE.txt when the disk has
    // file.txt gives C:\dir\file.txt, with the parent as the caller wrote it.
    return entry_from(path.parent_path(), data);
}

std::optional<Attributes> attributes(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    const DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    Attributes out;
    out.folder = (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The tag costs a second lookup, so it is made only for reparse points.
    if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) out.link = is_link(attrs, reparse_tag(path));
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

bool is_file_following_links(const fs::path& path) {
    const auto a = attributes(path);
    if (!a || a->folder) return false;
    // The folder flag tested above is the link's own. The target must still be opened, so a link
    // whose target is gone gives false.
    if (!a->link) return true;
    UniqueKernelHandle target = open_for_attributes(path);
    BY_HANDLE_FILE_INFORMATION info;
    return target && GetFileInformationByHandle(target.get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool is_empty_folder(const fs::path& folder) {
    auto listed = list_folder(folder);
    // A folder that cannot be listed gives false, so failure to read is not mistaken for
    // emptiness.
    return listed && listed->empty();
}

Result<std::uint64_t> write_time(const fs::path& path) {
    UniqueKernelHandle file = open_for_attributes(path);
    if (!file) return last_error();
    FILETIME written;
    if (!GetFileTime(file.get(), nullptr, nullptr, &written)) return last_error();
    return ticks(written);
}

Result<FileId> file_id(const fs::path& path) {
    UniqueKernelHandle file = open_for_attributes(path);
    if (!file) return last_error();
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) return last_error();
    // Two hard links to one file give the same id, as both names lead to the same file index on
    // the same volume.
    return FileId{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

std::error_code read_whole_file(const fs::path& path, std::string& out) {
    out.clear();
    if (const auto injected = faults::on_call(faults::Op::open, path)) return injected;
    UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return last_error();
    LARGE_INTEGER size{};
    // The size only saves reallocations; when it cannot be read, the loop below works without it.
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
        out.reserve(static_cast<std::size_t>(size.QuadPart));
    // The read is counted once per file, not once per chunk; the byte budget is what stops it
    // midway.
    if (const auto injected = faults::on_call(faults::Op::read, path)) return injected;
    // Read to the end rather than trust the size: the file may grow meanwhile.
    char buffer[64 * 1024];
    for (;;) {
        // With a budget of 100000 bytes and a larger file, the passes ask for 65536 and then
        // 34464; the third finds 0 left and fails with the output cleared, so callers get no
        // partial content.
        const std::uint64_t left = faults::bytes_left(faults::Op::read);
        if (left == 0) {
            out.clear();
            return faults::budget_error(faults::Op::read);
        }
        const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>(sizeof buffer, left));
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, ask, &got, nullptr)) {
            const std::error_code error = last_error();
            out.clear();
            return error;
        }
        // A successful read of 0 bytes is the end of the file.
        if (got == 0) break;
        faults::spend(faults::Op::read, got);
        out.append(buffer, got);
    }
    return {};
}

std::error_code read_file_start(const fs::path& path, std::size_t limit, std::string& out) {
    out.clear();
    UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return last_error();
    // The whole limit is allocated up front, even for a short file. With a limit of 4096 and a
    // file of 10 bytes, the first read gets 10, the second 0, and the string is cut to 10.
    out.resize(limit);
    std::size_t total = 0;
    while (total < limit) {
        // Capped at 1 MiB, so the cast to DWORD cannot lose bits.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(limit - total, 1u << 20));
        DWORD got = 0;
        if (!ReadFile(file.get(), out.data() + total, ask, &got, nullptr)) {
            const std::error_code error = last_error();
            out.clear();
            return error;
        }
        if (got == 0) break;
        total += got;
    }
    out.resize(total);
    return {};
}

std::error_code write_whole_file(const fs::path& path, std::string_view bytes, bool flush) {
    if (const auto injected = faults::on_call(faults::Op::open, path)) return injected;
    // OPEN_ALWAYS and then truncating: CREATE_ALWAYS refuses an existing
    // hidden or system file.
    UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return last_error();
    // A newly opened handle stands at offset 0, so this cuts the old content away entirely.
    if (!SetEndOfFile(file.get())) return last_error();
    faults::truncated(path, 0);
    if (const auto injected = faults::on_call(faults::Op::write, path)) return injected;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::uint64_t left = faults::bytes_left(faults::Op::write);
        // What was already written stays in the file: a budget of 10 for 25 bytes writes 10, then
        // fails here on the next pass.
        if (left == 0) return faults::budget_error(faults::Op::write);
        // A DWORD cannot hold every size_t, so larger data goes out in pieces of at most 1 GiB.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::uint64_t>({bytes.size() - done, 1u << 30, left}));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr)) return last_error();
        // A write that succeeds with 0 bytes would otherwise repeat forever.
        if (written == 0) return error_of(ERROR_WRITE_FAULT);
        faults::spend(faults::Op::write, written);
        // Here done is still the offset where this chunk began, so the report comes before it
        // advances.
        faults::wrote(path, done, written);
        done += written;
    }
    // Without this step the bytes remain recorded as unflushed, and a simulated power cut may take
    // them.
    if (flush) {
        if (const auto injected = faults::on_call(faults::Op::flush, path)) return injected;
        if (!FlushFileBuffers(file.get())) return last_error();
        faults::flushed(path);
    }
    // Closed here so that a failing close is seen.
    if (!CloseHandle(file.release())) return last_error();
    return {};
}

std::error_code replace_file(const fs::path& from, const fs::path& to) {
    if (const auto injected = faults::on_call(faults::Op::replace, to)) return injected;
    // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of becoming a
    // copy followed by a delete.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return last_error();
    faults::moved(from, to);
    return {};
}

std::error_code rename_no_replace(const fs::path& from, const fs::path& to) {
    if (const auto injected = faults::on_call(faults::Op::rename, from)) return injected;
    // With no flags, an existing target or one on another volume makes the call fail.
    if (!MoveFileExW(from.c_str(), to.c_str(), 0)) return last_error();
    faults::moved(from, to);
    return {};
}

std::error_code copy_file_no_replace(const fs::path& from, const fs::path& to) {
    if (const auto injected = faults::on_call(faults::Op::copy, to)) return injected;
    // TRUE makes the call fail when the target exists.
    if (!CopyFileW(from.c_str(), to.c_str(), TRUE)) return last_error();
    // The copy's data is not flushed.
    if (faults::recording()) {
        // CopyFileW does not say how much it wrote, so the size is taken from the finished copy
        // and recorded as one unflushed run from offset 0.
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW(to.c_str(), GetFileExInfoStandard, &data)) {
            faults::wrote(to, 0, (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
        }
    }
    return {};
}

std::error_code link_file_no_replace(const fs::path& from, const fs::path& to) {
    if (const auto injected = faults::on_call(faults::Op::link, to)) return injected;
    // The new name comes first and the existing file second, the reverse of this function's
    // parameters.
    if (!CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) return last_error();
    return {};
}

std::error_code flush_file(const fs::path& path) {
    if (const auto injected = faults::on_call(faults::Op::flush, path)) return injected;
    // FlushFileBuffers needs a handle with write access, so a file that cannot be opened for
    // writing, such as a read-only one, fails here.
    UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return last_error();
    if (!FlushFileBuffers(file.get())) return last_error();
    faults::flushed(path);
    return {};
}

std::error_code remove_file(const fs::path& path) {
    if (const auto injected = faults::on_call(faults::Op::remove, path)) return injected;
    if (DeleteFileW(path.c_str())) {
        faults::removed(path);
        return {};
    }
    // Saved because the attribute query below can overwrite it; it is returned when the read-only
    // flag was not the obstacle.
    const std::error_code error = last_error();
    // A read-only file is still the user's to delete.
    const DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(path.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
        if (DeleteFileW(path.c_str())) {
            faults::removed(path);
            return {};
        }
        return last_error();
    }
    return error;
}

std::error_code remove_folder(const fs::path& path) {
    if (const auto injected = faults::on_call(faults::Op::remove, path)) return injected;
    // Windows refuses a folder that still has entries; remove_tree relies on that and empties it
    // first.
    if (!RemoveDirectoryW(path.c_str())) return last_error();
    faults::removed(path);
    return {};
}

std::error_code remove_tree(const fs::path& path) {
    const auto a = attributes(path);
    if (!a) return last_error();
    // Links are handled before folders, so the walk never enters a link's target. The folder flag
    // picks the call, as a link to a folder must go through RemoveDirectoryW.
    if (a->link) return a->folder ? remove_folder(path) : remove_file(path);
    if (!a->folder) return remove_file(path);
    auto listed = list_folder(path);
    std::error_code first = listed.error();
    if (listed) {
        for (const DirEntry& e : *listed) {
            // One failure does not stop the rest: if the second of three entries is locked, the
            // third is still removed, and the second's error is kept.
            if (const auto error = remove_tree(e.path); error && !first) first = error;
        }
    }
    // After a failed entry this usually fails too, because the folder is not empty; the earlier
    // error is returned since it names the cause.
    if (const auto error = remove_folder(path)) return first ? first : error;
    return first;
}

std::error_code create_folders(const fs::path& path) {
    if (const auto injected = faults::on_call(faults::Op::create_folder, path)) return injected;
    std::error_code error = create_one_folder(path);
    // Only this code means that an ancestor is missing. For C:\a\b\c where just C:\a exists, the
    // first try fails, the recursion creates b, and the last line creates c, with two calls
    // counted by on_call.
    if (error.value() != ERROR_PATH_NOT_FOUND) return error;
    const fs::path parent = path.parent_path();
    // A root is its own parent, and a relative name has an empty one; either would recurse without
    // end or to no purpose.
    if (parent.empty() || parent == path) return error;
    if (const std::error_code up = create_folders(parent)) return up;
    return create_one_folder(path);
}

bool is_not_found(const std::error_code& error) {
    // Catches errors of other categories that map to the same condition; the raw Windows codes
    // below are compared only within the system category.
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

bool is_held_elsewhere(const std::error_code& error) {
    return error.category() == std::system_category() &&
           (error.value() == ERROR_SHARING_VIOLATION || error.value() == ERROR_LOCK_VIOLATION);
}

bool is_replace_blocked(const std::error_code& error, const fs::path& target) {
    if (is_held_elsewhere(error)) return true;
    if (error.category() != std::system_category() || error.value() != ERROR_ACCESS_DENIED) return false;
    // Access denied alone is ambiguous, so the target decides: a read-only file or a folder
    // refuses for its own reasons, and a missing target cannot be held open.
    const DWORD attrs = GetFileAttributesW(target.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES &&
           (attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

std::wstring fold_case(const std::wstring& name) {
    std::wstring out = name;
    // Converts in place, one character to one, so the length stays the same: "Readme.TXT" becomes
    // "README.TXT".
    if (!out.empty()) CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

namespace {

std::wstring without_long_prefix(std::wstring text) {
    // Tested first, since the shorter prefix matches these paths too and would leave
    // "UNC\server\share". Here \\?\UNC\server\share becomes \\server\share, and below \\?\C:\dir
    // becomes C:\dir.
    if (text.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + text.substr(8);
    if (text.rfind(L"\\\\?\\", 0) == 0) return text.substr(4);
    return text;
}

}  // namespace

Result<fs::path> canonical_path(const fs::path& path) {
    if (path.empty()) return error_of(ERROR_PATH_NOT_FOUND);
    UniqueKernelHandle file = open_for_attributes(path);
    if (!file) return last_error();
    std::wstring out(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(file.get(), out.data(), static_cast<DWORD>(out.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return last_error();
        // On success n leaves out the terminator; when the buffer is too small it is the size
        // needed, terminator included. A path of 300 characters first gives 301 against 260, the
        // buffer grows to 302, and the second pass gives 300 and trims to it.
        if (n < out.size()) {
            out.resize(n);
            break;
        }
        out.resize(n + 1);
    }
    return fs::path(without_long_prefix(std::move(out)));
}

fs::path full_path(const fs::path& path) {
    const std::wstring& in = path.native();
    // Works on the text alone, so the path need not exist and links stay unresolved. This call
    // returns the size with the terminator and the next the length without it: 11 and then 10 for
    // C:\a\b.txt.
    DWORD n = GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
    std::wstring out;
    if (n != 0) {
        out.resize(n);
        n = GetFullPathNameW(in.c_str(), n, out.data(), nullptr);
        out.resize(n);
    } else {
        // When Windows cannot expand the path, as with an empty one, the input is kept as it is.
        out = in;
    }
    return fs::path(without_long_prefix(std::move(out)));
}

}  // namespace sys
