#pragma once
// What the storage code asks of the file system beyond std::filesystem:
// telling links from folders (the C++ library here does not see them), a
// fast folder listing, folder identities for loop checks, renames that never
// replace and a removal that never goes through a link.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace storage::disk {

struct Attributes {
    bool folder = false;
    bool link = false;  // a symbolic link or a junction, whatever it points to
};

// The path's own attributes, a link not followed; none when they cannot be read.
[[nodiscard]] std::optional<Attributes> attributes(const std::filesystem::path& path);
[[nodiscard]] bool exists(const std::filesystem::path& path);
// Readable, neither a folder nor a link.
[[nodiscard]] bool is_file(const std::filesystem::path& path);
// A folder that is not a link.
[[nodiscard]] bool is_folder(const std::filesystem::path& path);
// A folder, or a link to one.
[[nodiscard]] bool is_folder_following_links(const std::filesystem::path& path);

struct Entry {
    std::filesystem::path path;
    std::filesystem::path name;
    bool folder = false;  // also set for a link to a folder
    bool link = false;
    std::uint64_t write_time = 0;  // FILETIME ticks
    std::uint64_t size = 0;
};

// The entries directly in a folder in the order the file system gives, "."
// and ".." left out; an unreadable folder gives none.
[[nodiscard]] std::vector<Entry> list(const std::filesystem::path& folder);

// A file name folded the way the file system folds letter case, for
// matching names as the file system would.
[[nodiscard]] std::wstring fold_case(const std::wstring& name);

// The entry of one path as its folder lists it, with its name as stored on
// disk (letter case included); none when there is nothing there.
[[nodiscard]] std::optional<Entry> entry_of(const std::filesystem::path& path);

// Readable and without any entry.
[[nodiscard]] bool is_empty_folder(const std::filesystem::path& folder);

// Folders entered by a walk that follows links, by their identity on disk.
class FolderVisits {
public:
    // True the first time a folder is entered; false when it was entered
    // before or cannot be identified, so a link loop ends there.
    [[nodiscard]] bool enter(const std::filesystem::path& folder);

private:
    std::set<std::pair<std::uint32_t, std::uint64_t>> seen_;
};

// Renames a file or folder; fails when the target exists instead of replacing it.
[[nodiscard]] bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to,
                                     std::error_code& ec);
// Copies a file; fails when the target exists.
[[nodiscard]] bool copy_file_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a file, or a folder with everything inside it. A link met on the
// way is removed as a link; nothing it points to is touched.
[[nodiscard]] bool remove_tree(const std::filesystem::path& path);
// Removes one empty folder, or a link to a folder; never anything inside.
[[nodiscard]] bool remove_folder(const std::filesystem::path& path);
[[nodiscard]] bool remove_file(const std::filesystem::path& path);

// The path in full absolute form without the "\\?\" long-path prefix.
[[nodiscard]] std::filesystem::path full_path(const std::filesystem::path& path);

}  // namespace storage::disk
