#pragma once
// An open file read and written a part at a time, for the snapshot log. The
// handle is owned; errors are the operating system's.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "sys/result.h"

namespace sys {

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(LogFile&& other) noexcept;
    LogFile& operator=(LogFile&& other) noexcept;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    [[nodiscard]] static Result<LogFile> open_for_reading(const std::filesystem::path& path);
    // Created when missing; the write position is at the end.
    [[nodiscard]] static Result<LogFile> open_for_append(const std::filesystem::path& path);
    // Created, or emptied when it exists.
    [[nodiscard]] static Result<LogFile> create_truncated(const std::filesystem::path& path);

    [[nodiscard]] Result<std::uint64_t> size() const;
    // Up to `capacity` bytes; 0 at the end of the file.
    [[nodiscard]] Result<std::size_t> read(char* buffer, std::size_t capacity);
    [[nodiscard]] std::error_code seek(std::uint64_t position);
    // Everything or an error; bytes before the failure may have reached the file.
    [[nodiscard]] std::error_code write_all(std::string_view bytes);
    // Cuts the file to `length` bytes and puts the position there.
    [[nodiscard]] std::error_code truncate(std::uint64_t length);
    [[nodiscard]] std::error_code flush_to_disk();

private:
    LogFile(void* handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}
    void close();
    void* handle_ = nullptr;
    // For the fault injection's record of unflushed bytes.
    std::filesystem::path path_;
};

}  // namespace sys
