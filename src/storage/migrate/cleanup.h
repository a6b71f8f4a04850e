#pragma once
// Removing the old copies once every file reached the new folder: only the
// files that were copied, links as links, then the section folders where
// they are left empty, bottom-up. Whatever remains is named.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/migrate/listing.h"

namespace storage {

struct CleanupResult {
    std::vector<std::filesystem::path> left;
    std::optional<std::string> first_error;  // "Failed to delete the old file: …" with its cause
};

// Hears after each removal, done or failed, of the files, the folder links
// and the emptied folders, in that order.
using RemovalProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

[[nodiscard]] CleanupResult remove_old_files(const std::filesystem::path& root,
                                             const MigrationListing& listing,
                                             const RemovalProgress& progress);

}  // namespace storage
