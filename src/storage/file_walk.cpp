#include "storage/file_walk.h"

#include <set>
#include <vector>

namespace storage {

namespace fs = std::filesystem;

namespace {

void walk(const fs::path& folder, const std::function<void(const fs::path&, const os::DirEntry&)>& visit,
          std::set<os::FileId>& entered) {
    std::vector<os::DirEntry> entries;
    if (!os::list_folder(folder, entries)) return;
    for (const os::DirEntry& entry : entries) {
        if (!entry.is_folder) {
            visit(folder, entry);
            continue;
        }
        if (entry.name == L"assets") continue;
        // A loop needs a link, so only link targets are remembered: checking
        // every folder's identity costs a file open each under Wine.
        if (entry.is_reparse_point) {
            const auto id = os::folder_id(folder / entry.name);
            if (id && !entered.insert(*id).second) continue;
        }
        walk(folder / entry.name, visit, entered);
    }
}

}  // namespace

void walk_files(const fs::path& folder,
                const std::function<void(const fs::path&, const os::DirEntry&)>& visit) {
    std::set<os::FileId> entered;
    walk(folder, visit, entered);
}

}  // namespace storage
