#pragma once
// The Win32 calls behind the settings, the application folders and the
// atomic write: whole-file reads and writes, replacing moves, folder
// creation, the environment and the shell's known folders. Errors are
// system error codes (GetLastError values).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace storage::sys {

[[nodiscard]] std::error_code read_whole_file(const std::filesystem::path& path, std::string& out);
// Creates or truncates the file and writes all bytes; with `flush` the data
// reaches the disk (FlushFileBuffers) before the file is closed.
[[nodiscard]] std::error_code write_whole_file(const std::filesystem::path& path, std::string_view bytes,
                                               bool flush);
// Moves `from` over `to`, replacing it, written through to the disk.
[[nodiscard]] std::error_code replace_file(const std::filesystem::path& from,
                                           const std::filesystem::path& to);
[[nodiscard]] std::error_code delete_file(const std::filesystem::path& path);
// Anything by that name: a file, a folder or a link, even a dangling one.
[[nodiscard]] bool path_exists(const std::filesystem::path& path);
// Creates the folder and its missing ancestors; a folder already there is fine.
[[nodiscard]] std::error_code create_folders(const std::filesystem::path& path);

[[nodiscard]] bool is_not_found(const std::error_code& error);
[[nodiscard]] bool is_disk_full(const std::error_code& error);

// The variable's value as the system holds it (not necessarily valid
// Unicode); none when it is not set.
[[nodiscard]] std::optional<std::wstring> environment_variable(const wchar_t* name);

enum class KnownFolder { profile, roaming_app_data, local_app_data, desktop };
// SHGetKnownFolderPath; none when the call fails.
[[nodiscard]] std::optional<std::wstring> known_folder(KnownFolder folder);

}  // namespace storage::sys
