#pragma once
// The few file-system calls the storage code makes to Windows directly:
// one listing call that gives names, kinds and times together, file
// identities for walks that follow links, and renames that never replace.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace storage::os {

struct DirEntry {
    std::wstring name;
    bool is_folder = false;         // a folder, or a link or junction to one
    bool is_reparse_point = false;  // a symbolic link or junction
    std::uint64_t write_time = 0;   // FILETIME ticks
    std::uint64_t size = 0;
};

// The entries of a folder except "." and "..", in the order the file system
// gives; false when the folder cannot be read.
bool list_folder(const std::filesystem::path& folder, std::vector<DirEntry>& out);

// Last-write time in FILETIME ticks (of the link's target for a link).
[[nodiscard]] std::optional<std::uint64_t> write_time(const std::filesystem::path& path);

// What the file system knows a path as: a folder (following links), a file,
// or nothing.
enum class Kind : std::uint8_t { missing, file, folder };
[[nodiscard]] Kind kind_of(const std::filesystem::path& path);
// Whether something (a file, folder or link) is there at all.
[[nodiscard]] bool entry_exists(const std::filesystem::path& path);

// Volume and file index; walks that follow links keep them to never enter
// one folder twice.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    auto operator<=>(const FileId&) const = default;
};
[[nodiscard]] std::optional<FileId> folder_id(const std::filesystem::path& folder);

// Moves a file or folder; fails when the target exists.
[[nodiscard]] std::error_code rename_no_replace(const std::filesystem::path& from,
                                                const std::filesystem::path& to);

}  // namespace storage::os
