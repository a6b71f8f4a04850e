#pragma once
// Removing the old copies once every file reached the new folder: only the
// files that were copied, links as links, then the section folders where
// they are left empty, bottom-up. Whatever remains is named.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/migrate/listing.h"

namespace storage {

struct CleanupResult {
    std::vector<std::filesystem::path> left;
    std::optional<std::string> first_error;  // "Failed to delete the old file: …" with its cause
};

[[nodiscard]] CleanupResult remove_old_files(const std::filesystem::path& root,
                                             const MigrationListing& listing);

}  // namespace storage
