/*
 * Implements the log file over a Win32 handle that one object owns at a time: a move takes the
 * handle out of the source, and the destructor closes it. Opens, reads, writes, cuts and flushes
 * first ask the fault injection for an error to return instead, and successful reads, writes, cuts
 * and flushes are reported to it afterwards. Reading, writing, seeking and cutting share the
 * handle's single file position, so their order matters.
 */
#include <windows.h>

#include <algorithm>
#include <utility>

#include "sys/faults.h"
#include "sys/log_file.h"

namespace sys {
namespace {

std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }
std::error_code error_of(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

Result<HANDLE> open_handle(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    if (const auto injected = faults::on_call(faults::Op::open, path)) return injected;
    HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Failure is INVALID_HANDLE_VALUE, not null; turning it into an error here keeps handle_
    // either null or an open handle, which is all that close() tests for.
    if (h == INVALID_HANDLE_VALUE) return last_error();
    return h;
}

std::error_code seek_to(HANDLE h, std::uint64_t position) {
    // A larger value would turn negative in the signed cast below.
    if (position > static_cast<std::uint64_t>(INT64_MAX)) return error_of(ERROR_NEGATIVE_SEEK);
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(h, to, nullptr, FILE_BEGIN)) return last_error();
    return {};
}

}  // namespace

void LogFile::close() {
    // The member is null before CloseHandle runs, so a second close, or the destructor of a
    // moved-from object, does nothing.
    if (handle_ != nullptr) CloseHandle(std::exchange(handle_, nullptr));
}

LogFile::~LogFile() { close(); }

LogFile::LogFile(LogFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

Result<LogFile> LogFile::open_for_reading(const std::filesystem::path& path) {
    auto h = open_handle(path, GENERIC_READ, OPEN_EXISTING);
    if (!h) return h.error();
    return LogFile(*h, path);
}

Result<LogFile> LogFile::open_for_append(const std::filesystem::path& path) {
    // Write access rather than append-only data access, so that a failed
    // append can be cut off again.
    auto h = open_handle(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (!h) return h.error();
    LogFile file(*h, path);
    LARGE_INTEGER zero{};
    // `file` already owns the handle, so this return closes it, after last_error() has been read
    // for the result.
    if (!SetFilePointerEx(*h, zero, nullptr, FILE_END)) return last_error();
    return file;
}

Result<LogFile> LogFile::create_truncated(const std::filesystem::path& path) {
    auto h = open_handle(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    if (!h) return h.error();
    faults::truncated(path, 0);
    return LogFile(*h, path);
}

Result<std::uint64_t> LogFile::size() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) return last_error();
    return static_cast<std::uint64_t>(size.QuadPart);
}

Result<std::size_t> LogFile::read(char* buffer, std::size_t capacity) {
    if (const auto injected = faults::on_call(faults::Op::read, path_)) return injected;
    const std::uint64_t left = faults::bytes_left(faults::Op::read);
    if (left == 0) return faults::budget_error(faults::Op::read);
    // The 1 GiB cap keeps the count within a DWORD: a capacity of 4 GiB would otherwise wrap to 0,
    // and the result would look like the end of the file.
    const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>({capacity, left, 1u << 30}));
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, ask, &got, nullptr)) return last_error();
    faults::spend(faults::Op::read, got);
    return static_cast<std::size_t>(got);
}

std::error_code LogFile::seek(std::uint64_t position) { return seek_to(handle_, position); }

std::error_code LogFile::write_all(std::string_view bytes) {
    if (const auto injected = faults::on_call(faults::Op::write, path_)) return injected;
    LARGE_INTEGER at{};
    // Moving by 0 from the current position only reads it. Without recording, `at` just counts up
    // from 0.
    if (faults::recording()) {
        const LARGE_INTEGER zero{};
        SetFilePointerEx(handle_, zero, &at, FILE_CURRENT);
    }
    // A pass may write less than asked, so the written part is cut from the front and the rest
    // tried again. With 10 bytes and a budget of 4, the first pass asks for 4.
    while (!bytes.empty()) {
        const std::uint64_t left = faults::bytes_left(faults::Op::write);
        if (left == 0) return faults::budget_error(faults::Op::write);
        const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>({bytes.size(), left, 1u << 30}));
        DWORD wrote = 0;
        if (!WriteFile(handle_, bytes.data(), ask, &wrote, nullptr)) return last_error();
        // Success with nothing written would repeat this loop for ever.
        if (wrote == 0) return error_of(ERROR_WRITE_FAULT);
        faults::spend(faults::Op::write, wrote);
        faults::wrote(path_, static_cast<std::uint64_t>(at.QuadPart), wrote);
        at.QuadPart += wrote;
        bytes.remove_prefix(wrote);
    }
    return {};
}

std::error_code LogFile::truncate(std::uint64_t length) {
    if (const auto injected = faults::on_call(faults::Op::truncate, path_)) return injected;
    // SetEndOfFile cuts at the current position, so the seek comes first; if the cut then fails,
    // the position has still moved.
    if (const auto error = seek_to(handle_, length)) return error;
    if (!SetEndOfFile(handle_)) return last_error();
    faults::truncated(path_, length);
    return {};
}

std::error_code LogFile::flush_to_disk() {
    if (const auto injected = faults::on_call(faults::Op::flush, path_)) return injected;
    if (!FlushFileBuffers(handle_)) return last_error();
    faults::flushed(path_);
    return {};
}

}  // namespace sys
