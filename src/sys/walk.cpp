#include "sys/walk.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace sys {
namespace {

struct Walk {
    Links links;
    const std::function<bool(const WalkStep&)>& visit;
    FolderVisits entered;
    // The folders from the root down to the one being listed. A loop needs a
    // link, so they are identified only when a link is met: identifying
    // every folder costs a file open each under Wine.
    std::vector<fs::path> chain;
    std::size_t identified = 0;

    bool enter_link(const fs::path& link) {
        for (; identified < chain.size(); ++identified) (void)entered.enter(chain[identified]);
        return entered.enter(link);
    }

    void folder(const fs::path& path, bool through_link) {
        chain.push_back(path);
        for (const DirEntry& entry : list(path)) {
            const bool enter = visit(WalkStep{entry, through_link});
            if (!entry.folder || !enter) continue;
            if (!entry.link) {
                folder(entry.path, through_link);
            } else if (links == Links::follow && enter_link(entry.path)) {
                folder(entry.path, true);
            }
        }
        chain.pop_back();
        identified = std::min(identified, chain.size());
    }
};

}  // namespace

void walk(const fs::path& root, Links links, const std::function<bool(const WalkStep&)>& visit) {
    Walk w{links, visit, {}, {}, 0};
    w.folder(root, false);
}

bool FolderVisits::enter(const fs::path& folder) {
    const auto id = file_id(folder);
    return id && seen_.insert(*id).second;
}

}  // namespace sys
