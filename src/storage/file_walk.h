#pragma once
// The walk shared by the section listings: every file below a folder.

#include <filesystem>
#include <functional>

#include "storage/os_files.h"

namespace storage {

// Calls `visit` with each file below `folder` (at any depth) and the folder
// holding it, skipping folders named "assets". Links are followed, but each
// link's target is entered once at most, so a loop of links ends.
void walk_files(
    const std::filesystem::path& folder,
    const std::function<void(const std::filesystem::path& holder, const os::DirEntry& file)>& visit);

}  // namespace storage
