#pragma once
// Folder listings of the topic section. Every one treats an unreadable
// folder as empty and skips what it cannot inspect; none follows a link.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sys/fs.h"

namespace storage {

// A name that is exactly four ASCII digits (a closed topics' year folder).
[[nodiscard]] bool is_year_dir_name(const std::filesystem::path& name);
// A folder named exactly "Q1" to "Q4".
[[nodiscard]] bool is_quarter_dir_name(const std::filesystem::path& path);
// The topic name of a topic file: its stem as UTF-8; none when it is not
// valid Unicode, or when it is "." or ".." (such a topic would have its own
// container, or the one above, as its subtopic folder).
[[nodiscard]] std::optional<std::string> topic_name_of(const std::filesystem::path& file);

// A topic file: a file, not a link, whose name on disk has the extension
// exactly "txt" (the file system may find "X.TXT" for "X.txt").
[[nodiscard]] bool is_topic_file(const std::filesystem::path& file);

[[nodiscard]] std::vector<std::filesystem::path> list_topic_files(const std::filesystem::path& folder);
[[nodiscard]] std::vector<std::filesystem::path> list_subdirs(const std::filesystem::path& folder);
// The same, of a listing already made.
[[nodiscard]] std::vector<std::filesystem::path> topic_files_of(const std::vector<sys::DirEntry>& entries);
[[nodiscard]] std::vector<std::filesystem::path> subdirs_of(const std::vector<sys::DirEntry>& entries);
[[nodiscard]] bool has_txt_file(const std::filesystem::path& folder);
// Text files at every depth, not inside folders named exactly "assets".
[[nodiscard]] std::uint64_t count_txt_files(const std::filesystem::path& folder);
// The last component as text (U+FFFD for what is not Unicode).
[[nodiscard]] std::optional<std::string> file_name_string(const std::filesystem::path& path);

}  // namespace storage
