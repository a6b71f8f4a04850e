#pragma once
// Whether two storage folders are the same or one holds the other, however
// they are spelled: letter case, separators, a trailing separator, the
// "\\?\" prefix, "." and "..", links.

#include <filesystem>
#include <string>
#include <vector>

namespace storage {

// The canonical form of an existing folder; for one that does not exist
// yet, that of its nearest existing ancestor with the rest of the path
// appended; the full path when nothing of it exists.
[[nodiscard]] std::filesystem::path migration_path_form(const std::filesystem::path& path);

// The path's components as the file system compares them: "." and ".."
// resolved, separators made one, letter case folded. The forms compared
// here come without the long-path prefix.
[[nodiscard]] std::vector<std::wstring> folded_components(const std::filesystem::path& path);

enum class FolderRelation { apart, same, inside, parent };
// Where `candidate` lies relative to `current`, component by component.
[[nodiscard]] FolderRelation folder_relation(const std::filesystem::path& current,
                                             const std::filesystem::path& candidate);

}  // namespace storage
