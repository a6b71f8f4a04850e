#pragma once
// What a migration moves: every file below the three section folders, then
// meta.txt and nav.txt, in the order they are copied. Links are followed for
// reading; what lies behind a followed link is never removed one file at a
// time: the link itself is removed instead.

#include <filesystem>
#include <vector>

#include "base/error.h"

namespace storage {

struct ListedFile {
    std::filesystem::path path;      // in the old folder
    std::filesystem::path relative;  // below the old root
    bool behind_link = false;        // reached through a followed folder link
};

struct MigrationListing {
    std::vector<ListedFile> files;
    // Folder links entered from the folder itself; each is removed as a
    // link once everything behind it was copied.
    std::vector<std::filesystem::path> folder_links;
};

// Appends every file below `folder`, depth first in enumeration order. A
// link to a folder is walked like a folder unless its target was entered
// before (a loop); a link whose target cannot be read is skipped.
[[nodiscard]] base::Status list_files_recursive(const std::filesystem::path& folder, MigrationListing& list);

// The whole list of a storage root.
[[nodiscard]] base::Status list_migration_files(const std::filesystem::path& root, MigrationListing& list);

}  // namespace storage
