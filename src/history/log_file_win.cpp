/*
 * Wraps Win32 file handles in a movable owner and turns failed system calls into errors carrying
 * the system's text. The open functions share one helper, and seek and truncate share another that
 * rejects positions a signed offset cannot hold. Reads, writes and renames consult a process-wide
 * fault setting first, so a test can make them fail at a chosen byte without a bad disk.
 */
#include <windows.h>

#include <algorithm>
#include <utility>

#include "history/log_file.h"

namespace history::file {

namespace {

// Shared by all LogFile objects, not kept per file: reads of two files draw on the same read
// budget.
InjectedFaults g_faults;

base::Error last_error() { return base::make_error(base::last_os_error_text()); }
base::Error error_of(DWORD code) { return base::make_error(base::os_error_text(code)); }

// Sharing read, write and delete lets the log be opened again, renamed or replaced while this
// handle is still open.
HANDLE open_handle(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool seek_to(HANDLE h, std::uint64_t position, DWORD& error) {
    // The cast below would turn a larger value into a negative offset, so it is refused here with
    // the code Windows uses for that case.
    if (position > static_cast<std::uint64_t>(INT64_MAX)) {
        error = ERROR_NEGATIVE_SEEK;
        return false;
    }
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(h, to, nullptr, FILE_BEGIN)) {
        error = GetLastError();
        return false;
    }
    return true;
}

}  // namespace

LogFile::~LogFile() {
    if (handle_ != nullptr) CloseHandle(handle_);
}

// The source is left with a null handle, which its destructor skips, so the handle is closed once.
LogFile::LogFile(LogFile&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) CloseHandle(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

base::Result<LogFile> LogFile::open_for_reading(const std::filesystem::path& path) {
    HANDLE h = open_handle(path, GENERIC_READ, OPEN_EXISTING);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null. It must be caught here,
    // since the destructor takes any non-null value for an open handle.
    if (h == INVALID_HANDLE_VALUE) return last_error();
    return LogFile(h);
}

base::Result<LogFile> LogFile::open_for_append(const std::filesystem::path& path) {
    // Write access rather than append-only data access, so that a failed
    // append can be cut off again.
    HANDLE h = open_handle(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    LogFile file(h);
    LARGE_INTEGER zero{};
    // The error is built before `file` is destroyed, so closing the handle cannot replace the code
    // it reports.
    if (!SetFilePointerEx(h, zero, nullptr, FILE_END)) return last_error();
    return file;
}

base::Result<LogFile> LogFile::create_truncated(const std::filesystem::path& path) {
    HANDLE h = open_handle(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    return LogFile(h);
}

base::Result<std::uint64_t> LogFile::size() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) return last_error();
    return static_cast<std::uint64_t>(size.QuadPart);
}

base::Result<std::size_t> LogFile::read(char* buffer, std::size_t capacity) {
    // An error rather than 0 bytes, which a caller would take for the end of the file.
    if (g_faults.read_budget == 0) return error_of(ERROR_CRC);
    capacity = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, g_faults.read_budget));
    // The 1 GiB cap keeps the count within a DWORD; a capacity of exactly 4 GiB would otherwise be
    // cut to 0 and look like the end of the file.
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, ask, &got, nullptr)) return last_error();
    // UINT64_MAX means no limit and is never counted down.
    if (g_faults.read_budget != UINT64_MAX) g_faults.read_budget -= got;
    return static_cast<std::size_t>(got);
}

base::Status LogFile::seek(std::uint64_t position) {
    DWORD error = 0;
    if (!seek_to(handle_, position, error)) return error_of(error);
    return {};
}

base::Status LogFile::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        // With a budget of 10 and 25 bytes to write, the first pass writes 10 and the second fails
        // here, leaving those 10 in the file as a full disk would.
        if (g_faults.write_budget == 0) return error_of(ERROR_DISK_FULL);
        const std::uint64_t allowed = std::min<std::uint64_t>(bytes.size(), g_faults.write_budget);
        const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>(allowed, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(handle_, bytes.data(), ask, &wrote, nullptr)) return last_error();
        // A write that succeeds but takes no bytes would otherwise repeat for ever.
        if (wrote == 0) return error_of(ERROR_WRITE_FAULT);
        if (g_faults.write_budget != UINT64_MAX) g_faults.write_budget -= wrote;
        bytes.remove_prefix(wrote);
    }
    return {};
}

base::Status LogFile::truncate(std::uint64_t length) {
    DWORD error = 0;
    // SetEndOfFile cuts at the current position, so the seek has to come first and a failed seek
    // must stop the cut.
    if (!seek_to(handle_, length, error)) return error_of(error);
    if (!SetEndOfFile(handle_)) return last_error();
    return {};
}

base::Status LogFile::flush_to_disk() {
    if (!FlushFileBuffers(handle_)) return last_error();
    return {};
}

base::Status replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (g_faults.fail_renames) return error_of(ERROR_ACCESS_DENIED);
    // Write-through makes the call wait until the move is on the disk. Copying is not allowed as a
    // fallback, so both paths must be on the same volume.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return last_error();
    }
    return {};
}

base::Status move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (g_faults.fail_renames) return error_of(ERROR_ACCESS_DENIED);
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return last_error();
    return {};
}

base::Result<std::string> read_whole_file(const std::filesystem::path& path) {
    auto file = LogFile::open_for_reading(path);
    if (!file) return std::move(file).error();
    std::string bytes;
    char buffer[8192];
    for (;;) {
        auto got = file->read(buffer, sizeof buffer);
        if (!got) return std::move(got).error();
        // A short read is not the end; only 0 bytes is.
        if (*got == 0) break;
        bytes.append(buffer, *got);
    }
    return bytes;
}

void inject_faults(const InjectedFaults& faults) { g_faults = faults; }
void clear_injected_faults() { g_faults = InjectedFaults{}; }

}  // namespace history::file
