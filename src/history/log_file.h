#pragma once
// The few file operations the snapshot log needs, over Win32 handles. Errors
// carry the operating system's text as their message; callers wrap it in
// their own.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"

namespace history::file {

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(LogFile&& other) noexcept;
    LogFile& operator=(LogFile&& other) noexcept;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    [[nodiscard]] static base::Result<LogFile> open_for_reading(const std::filesystem::path& path);
    // Created when missing; the write position is at the end.
    [[nodiscard]] static base::Result<LogFile> open_for_append(const std::filesystem::path& path);
    // Created, or emptied when it exists.
    [[nodiscard]] static base::Result<LogFile> create_truncated(const std::filesystem::path& path);

    [[nodiscard]] base::Result<std::uint64_t> size() const;
    // Up to `capacity` bytes; 0 at the end of the file.
    [[nodiscard]] base::Result<std::size_t> read(char* buffer, std::size_t capacity);
    [[nodiscard]] base::Status seek(std::uint64_t position);
    // Everything or an error; bytes before the failure may have reached the file.
    [[nodiscard]] base::Status write_all(std::string_view bytes);
    // Cuts the file to `length` bytes and puts the position there.
    [[nodiscard]] base::Status truncate(std::uint64_t length);
    [[nodiscard]] base::Status flush_to_disk();

private:
    explicit LogFile(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

// Moves `from` over `to`, replacing it.
[[nodiscard]] base::Status replace_file(const std::filesystem::path& from, const std::filesystem::path& to);
// Moves `from` to `to`; fails when `to` exists.
[[nodiscard]] base::Status move_file(const std::filesystem::path& from, const std::filesystem::path& to);
[[nodiscard]] base::Result<std::string> read_whole_file(const std::filesystem::path& path);

// Fault injection for tests: after the given number of further bytes, writes
// (or reads) through LogFile fail as a full disk (or a bad sector) would.
// Renames fail while `fail_renames` is set.
struct InjectedFaults {
    std::uint64_t write_budget = UINT64_MAX;
    std::uint64_t read_budget = UINT64_MAX;
    bool fail_renames = false;
};
void inject_faults(const InjectedFaults& faults);
void clear_injected_faults();

}  // namespace history::file
