/*
 * Walks a folder tree by recursion, giving each entry to the visitor before descending into it.
 * Both entry points fill a Walk and start it at the root; they differ in whether an unreadable
 * folder is skipped or stops the walk. Before a link is followed, the folders above it are
 * identified, so that a link back to one of them is refused.
 */
#include "sys/walk.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace sys {
namespace {

using Visit = std::function<bool(const WalkStep&)>;
using FollowsLink = std::function<void(const WalkStep&)>;

struct Walk {
    Links links;
    bool stop_on_unreadable;
    const Visit& visit;
    const FollowsLink& follows_link;
    std::optional<WalkFailure> failure;
    FolderVisits entered;
    // The folders from the root down to the one being listed. A loop needs a
    // link, so they are identified only when a link is met: identifying
    // every folder costs a file open each under Wine.
    std::vector<fs::path> chain;
    std::size_t identified = 0;

    bool enter_link(const fs::path& link) {
        // With root/a/link pointing at root, root and root/a are recorded here first, so entering
        // the link finds root's identity and returns false.
        for (; identified < chain.size(); ++identified) (void)entered.enter(chain[identified]);
        return entered.enter(link);
    }

    void folder(const fs::path& path, bool through_link) {
        auto entries = list_folder(path);
        if (!entries) {
            if (stop_on_unreadable) failure = WalkFailure{path, entries.error()};
            return;
        }
        chain.push_back(path);
        for (const DirEntry& entry : *entries) {
            const WalkStep step{entry, through_link};
            if (!visit(step) || !entry.folder) continue;
            if (!entry.link) {
                folder(entry.path, through_link);
            } else if (links == Links::follow && enter_link(entry.path)) {
                if (follows_link) follows_link(step);
                folder(entry.path, true);
            }
            // A failure unwinds every level at once; `chain` is left as it is because nothing uses
            // it afterwards.
            if (failure) return;
        }
        chain.pop_back();
        // Popping an identified folder must lower the count, or the next sibling at that depth
        // would be taken as already recorded.
        identified = std::min(identified, chain.size());
    }
};

}  // namespace

void walk(const fs::path& root, Links links, const Visit& visit) {
    const FollowsLink none;
    Walk w{links, false, visit, none, std::nullopt, {}, {}, 0};
    w.folder(root, false);
}

std::optional<WalkFailure> walk_until_unreadable(const fs::path& root, Links links, const Visit& visit,
                                                 const FollowsLink& follows_link) {
    Walk w{links, true, visit, follows_link, std::nullopt, {}, {}, 0};
    w.folder(root, false);
    return std::move(w.failure);
}

bool FolderVisits::enter(const fs::path& folder) {
    const auto id = file_id(folder);
    return id && seen_.insert(*id).second;
}

}  // namespace sys
