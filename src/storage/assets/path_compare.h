#pragma once
// Paths compared as built, component by component, with "." and ".."
// resolved and separators normalised; letter case is not folded. Pure.

#include <filesystem>

namespace storage {

[[nodiscard]] bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);
// Strictly below `folder`; a path that climbs out with ".." never is.
[[nodiscard]] bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder);
// The folder of a file, "." when the path has none.
[[nodiscard]] std::filesystem::path folder_of(const std::filesystem::path& file);

}  // namespace storage
