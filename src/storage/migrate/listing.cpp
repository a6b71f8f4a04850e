#include "storage/migrate/listing.h"

#include <algorithm>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "sys/fs.h"
#include "sys/walk.h"

namespace fs = std::filesystem;

namespace storage {
namespace {

struct Lister {
    const fs::path& root;
    MigrationListing& list;
    sys::FolderVisits entered;
    // The folders from the walk's start down to the one being listed; they
    // are identified only when a link is met, since that costs a file open.
    std::vector<fs::path> chain;
    std::size_t identified = 0;

    bool enter_link(const fs::path& link) {
        for (; identified < chain.size(); ++identified) (void)entered.enter(chain[identified]);
        return entered.enter(link);
    }

    void add_file(const fs::path& path, bool behind_link) {
        fs::path relative = path.lexically_relative(root);
        list.files.push_back({path, std::move(relative), behind_link});
    }

    base::Status folder(const fs::path& path, bool behind_link) {
        auto entries = sys::list_folder(path);
        if (!entries) {
            return base::make_error(
                i18n::i18n_format(i18n::pick("Failed to read the folder: {}", "读取目录失败：{}"),
                                  {base::utf8::quoted_path(path)}),
                entries.error());
        }
        chain.push_back(path);
        for (const sys::DirEntry& entry : *entries) {
            base::Status status;
            if (!entry.link) {
                if (entry.folder) {
                    status = folder(entry.path, behind_link);
                } else {
                    add_file(entry.path, behind_link);
                }
            } else if (entry.folder) {
                // A target that cannot be identified, or was entered before, is skipped.
                if (!enter_link(entry.path)) continue;
                if (!behind_link) list.folder_links.push_back(entry.path);
                status = folder(entry.path, true);
            } else if (sys::is_file_following_links(entry.path)) {
                add_file(entry.path, behind_link);
            }
            if (!status) return status;
        }
        chain.pop_back();
        identified = std::min(identified, chain.size());
        return {};
    }
};

// A section folder that is itself a link is walked behind it, and removed
// as that link.
base::Status list_below(const fs::path& root, const fs::path& folder, MigrationListing& list) {
    Lister lister{root, list, {}, {}, 0};
    const auto attributes = sys::attributes(folder);
    const bool link = attributes && attributes->link;
    if (link) {
        if (!lister.entered.enter(folder)) return {};
        list.folder_links.push_back(folder);
    }
    return lister.folder(folder, link);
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
