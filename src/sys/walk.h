#pragma once
// The one recursive walk over a folder tree. It cannot loop: with links
// followed, each link's target is entered once at most; with links never
// followed, a link is reported but never entered, so a walk that deletes,
// moves or renames cannot reach through one.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <system_error>

#include "sys/fs.h"

namespace sys {

enum class Links : bool { never, follow };

struct WalkStep {
    const DirEntry& entry;
    bool through_link = false;  // the entry lies below a link that was followed
};

// Calls `visit` with every entry below `root`, depth first in the order the
// file system lists them: a folder is entered right after its own visit, and
// only when `visit` returns true for it (the result is ignored for files).
// An unreadable folder is passed over.
void walk(const std::filesystem::path& root, Links links, const std::function<bool(const WalkStep&)>& visit);

struct WalkFailure {
    std::filesystem::path folder;
    std::error_code error;
};

// The same walk, ended by the first folder that cannot be read (the root
// included), which it gives back. `follows_link`, when set, hears of each
// folder link the walk is about to follow, after its visit and before its
// entries; a link that would close a loop is not followed, nor heard of.
[[nodiscard]] std::optional<WalkFailure> walk_until_unreadable(
    const std::filesystem::path& root, Links links, const std::function<bool(const WalkStep&)>& visit,
    const std::function<void(const WalkStep&)>& follows_link = {});

// Folders entered by a walk that follows links, by their identity on disk.
class FolderVisits {
public:
    // True the first time a folder is entered; false when it was entered
    // before or cannot be identified, so a loop of links ends there.
    [[nodiscard]] bool enter(const std::filesystem::path& folder);

private:
    std::set<FileId> seen_;
};

}  // namespace sys
