#pragma once
// Path tests the storage listings share.

#include <filesystem>
#include <optional>
#include <string_view>

namespace storage {

// The part of `path` below `base`, compared component by component; none
// when `path` does not lie below (or at) `base`.
[[nodiscard]] std::optional<std::filesystem::path> strip_prefix(const std::filesystem::path& base,
                                                                const std::filesystem::path& path);

// The text after the last '.' of a file name is exactly "txt"; a name whose
// only '.' is its first character has no extension.
[[nodiscard]] bool has_txt_extension(std::wstring_view name);

}  // namespace storage
