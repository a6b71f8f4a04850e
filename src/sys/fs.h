#pragma once
// The program's one way to the file system. Every call gives back the
// operating system's error (a system_category code); callers write the
// user's message. A link is a symbolic link or a junction; other reparse
// points (cloud placeholders, deduplicated files) are ordinary files and
// folders.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "sys/result.h"

namespace sys {

struct DirEntry {
    std::filesystem::path path;
    std::filesystem::path name;
    bool folder = false;  // also set for a link to a folder
    bool link = false;
    std::uint64_t write_time = 0;  // FILETIME ticks
    std::uint64_t size = 0;
};

// The entries directly in a folder in the order the file system gives, "."
// and ".." left out.
[[nodiscard]] Result<std::vector<DirEntry>> list_folder(const std::filesystem::path& folder);
// The same, with an unreadable folder listing as empty.
[[nodiscard]] std::vector<DirEntry> list(const std::filesystem::path& folder);
// The entry of one path as its folder lists it, with its name as stored on
// disk (letter case included); none when there is nothing there.
[[nodiscard]] std::optional<DirEntry> entry_of(const std::filesystem::path& path);

struct Attributes {
    bool folder = false;
    bool link = false;
};
// The path's own attributes, a link not followed; none when they cannot be read.
[[nodiscard]] std::optional<Attributes> attributes(const std::filesystem::path& path);
// Something (a file, folder or link) is there.
[[nodiscard]] bool exists(const std::filesystem::path& path);
// Neither a folder nor a link.
[[nodiscard]] bool is_file(const std::filesystem::path& path);
// A folder that is not a link.
[[nodiscard]] bool is_folder(const std::filesystem::path& path);
// A folder, or a link to one.
[[nodiscard]] bool is_folder_following_links(const std::filesystem::path& path);
// A file, or a link to one whose target opens as a file.
[[nodiscard]] bool is_file_following_links(const std::filesystem::path& path);
// Readable and without any entry.
[[nodiscard]] bool is_empty_folder(const std::filesystem::path& folder);

// Last-write time in FILETIME ticks, of the link's target for a link.
[[nodiscard]] Result<std::uint64_t> write_time(const std::filesystem::path& path);

// Volume and file index; a walk that follows links keeps them so as to
// enter no folder twice.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    auto operator<=>(const FileId&) const = default;
};
[[nodiscard]] Result<FileId> file_id(const std::filesystem::path& path);

[[nodiscard]] std::error_code read_whole_file(const std::filesystem::path& path, std::string& out);
// The first `limit` bytes of the file, or all of a shorter one.
[[nodiscard]] std::error_code read_file_start(const std::filesystem::path& path, std::size_t limit,
                                              std::string& out);
// Creates or truncates the file and writes all bytes; with `flush` the data
// reaches the disk before the file is closed.
[[nodiscard]] std::error_code write_whole_file(const std::filesystem::path& path, std::string_view bytes,
                                               bool flush);
// Moves `from` over `to`, replacing it, written through to the disk.
[[nodiscard]] std::error_code replace_file(const std::filesystem::path& from,
                                           const std::filesystem::path& to);
// Moves a file or folder; fails when the target exists.
[[nodiscard]] std::error_code rename_no_replace(const std::filesystem::path& from,
                                                const std::filesystem::path& to);
// Copies a file; fails when the target exists.
[[nodiscard]] std::error_code copy_file_no_replace(const std::filesystem::path& from,
                                                   const std::filesystem::path& to);
// Gives a file a second name (a hard link); fails when the target exists or
// the file system has no hard links.
[[nodiscard]] std::error_code link_file_no_replace(const std::filesystem::path& from,
                                                   const std::filesystem::path& to);
// Writes what the system still holds of the file's data to the disk.
[[nodiscard]] std::error_code flush_file(const std::filesystem::path& path);
// Removes a file or a link to a file; a read-only file too.
[[nodiscard]] std::error_code remove_file(const std::filesystem::path& path);
// Removes one empty folder, or a link to a folder; never anything inside.
[[nodiscard]] std::error_code remove_folder(const std::filesystem::path& path);
// Removes a file, or a folder with everything inside it. A link met on the
// way is removed as a link; nothing it points to is touched.
[[nodiscard]] std::error_code remove_tree(const std::filesystem::path& path);
// Creates the folder and its missing ancestors; a folder already there is fine.
[[nodiscard]] std::error_code create_folders(const std::filesystem::path& path);

[[nodiscard]] bool is_not_found(const std::error_code& error);
[[nodiscard]] bool is_disk_full(const std::error_code& error);
// Another program holds the file without sharing it: a sharing violation,
// or a locked region met while reading.
[[nodiscard]] bool is_held_elsewhere(const std::error_code& error);
// A move over `target` failed because another program holds the target
// open. Windows reports that as access denied (which a read-only target
// gives too, for good) or as a sharing violation.
[[nodiscard]] bool is_replace_blocked(const std::error_code& error, const std::filesystem::path& target);

// A file name folded the way the file system folds letter case.
[[nodiscard]] std::wstring fold_case(const std::wstring& name);
// The final path of an existing file or folder, with every link resolved and
// the letter case as stored, without the "\\?\" long-path prefix.
[[nodiscard]] Result<std::filesystem::path> canonical_path(const std::filesystem::path& path);
// The path in full absolute form without the "\\?\" long-path prefix.
[[nodiscard]] std::filesystem::path full_path(const std::filesystem::path& path);

}  // namespace sys
