#include "storage/migrate/listing.h"

#include <algorithm>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "sys/fs.h"
#include "sys/walk.h"

namespace fs = std::filesystem;

namespace storage {
namespace {

// A section folder that is itself a link is walked behind it, and removed
// as that link.
base::Status list_below(const fs::path& root, const fs::path& folder, MigrationListing& list) {
    const auto attributes = sys::attributes(folder);
    const bool link = attributes && attributes->link;
    if (link) {
        // A target that cannot be identified could be entered again through a loop.
        if (!sys::file_id(folder)) return {};
        list.folder_links.push_back(folder);
    }
    const auto add_file = [&](const fs::path& path, bool behind_link) {
        list.files.push_back({path, path.lexically_relative(root), behind_link});
    };
    const auto visit = [&](const sys::WalkStep& step) {
        const sys::DirEntry& entry = step.entry;
        const bool behind_link = link || step.through_link;
        if (entry.folder) return true;
        if (!entry.link || sys::is_file_following_links(entry.path)) add_file(entry.path, behind_link);
        return false;
    };
    // Only the outermost links are removed; what lies behind one goes with it.
    const auto follows_link = [&](const sys::WalkStep& step) {
        if (!link && !step.through_link) list.folder_links.push_back(step.entry.path);
    };
    const auto failed = sys::walk_until_unreadable(folder, sys::Links::follow, visit, follows_link);
    if (!failed) return {};
    return base::make_error(i18n::i18n_format(i18n::pick("Failed to read the folder: {}", "读取目录失败：{}"),
                                              {base::utf8::quoted_path(failed->folder)}),
                            failed->error);
}

}  // namespace

base::Status list_files_recursive(const fs::path& folder, MigrationListing& list) {
    return list_below(folder.parent_path(), folder, list);
}

base::Status list_migration_files(const fs::path& root, MigrationListing& list) {
    for (const wchar_t* section : {L"diary", L"topics", L"memos"}) {
        const fs::path folder = root / section;
        if (!sys::is_folder_following_links(folder)) continue;
        if (base::Status listed = list_below(root, folder, list); !listed) return listed;
    }
    for (const wchar_t* name : {L"meta.txt", L"nav.txt"}) {
        const fs::path file = root / name;
        if (sys::is_file_following_links(file)) list.files.push_back({file, fs::path(name), false});
    }
    return {};
}

}  // namespace storage
