#include "storage/migrate/cleanup.h"

#include <algorithm>
#include <set>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace storage {
namespace {

std::string delete_error(const fs::path& path, const std::error_code& cause) {
    return base::make_error(
               i18n::i18n_format(i18n::pick("Failed to delete the old file: {}", "删除旧文件失败：{}"),
                                 {base::utf8::quoted_path(path)}),
               cause)
        .text();
}

// Removes the empty folders below and at `folder`, deepest first, never
// through a link; gives whether `folder` itself is gone.
bool remove_empty_folders(const fs::path& folder) {
    for (const sys::DirEntry& entry : sys::list(folder)) {
        if (entry.folder && !entry.link) (void)remove_empty_folders(entry.path);
    }
    return !sys::remove_folder(folder);
}

// What is still there below `folder`: files, links, and folders that hold
// nothing yet could not be removed.
void collect_left(const fs::path& folder, std::vector<fs::path>& left) {
    const auto entries = sys::list_folder(folder);
    if (!entries || entries->empty()) {
        left.push_back(folder);
        return;
    }
    for (const sys::DirEntry& entry : *entries) {
        if (entry.folder && !entry.link) {
            collect_left(entry.path, left);
        } else {
            left.push_back(entry.path);
        }
    }
}

// The folders that held copied files, deepest first. Removing them needs
// no listing, which costs as much as the removal under Wine.
std::vector<fs::path> emptied_folders(const fs::path& root, const MigrationListing& listing) {
    std::set<fs::path> folders;
    for (const ListedFile& file : listing.files) {
        if (file.behind_link) continue;
        for (fs::path folder = file.path.parent_path(); folder != root && folders.insert(folder).second;
             folder = folder.parent_path()) {
        }
    }
    std::vector<fs::path> out(folders.begin(), folders.end());
    // A folder sorts before the folders inside it.
    return {out.rbegin(), out.rend()};
}

}  // namespace

CleanupResult remove_old_files(const fs::path& root, const MigrationListing& listing) {
    CleanupResult out;
    const auto note = [&](const fs::path& path, const std::error_code& error) {
        if (!out.first_error) out.first_error = delete_error(path, error);
    };
    for (const ListedFile& file : listing.files) {
        if (file.behind_link) continue;
        if (const std::error_code error = sys::remove_file(file.path)) note(file.path, error);
    }
    for (const fs::path& link : listing.folder_links) {
        if (const std::error_code error = sys::remove_folder(link)) note(link, error);
    }
    for (const fs::path& folder : emptied_folders(root, listing)) (void)sys::remove_folder(folder);
    for (const wchar_t* section : {L"diary", L"topics", L"memos"}) {
        const fs::path folder = root / section;
        const auto attributes = sys::attributes(folder);
        if (!attributes || !attributes->folder) continue;
        if (attributes->link) {
            out.left.push_back(folder);
            continue;
        }
        if (!remove_empty_folders(folder)) collect_left(folder, out.left);
    }
    for (const wchar_t* name : {L"meta.txt", L"nav.txt"}) {
        const fs::path file = root / name;
        const bool listed = std::any_of(listing.files.begin(), listing.files.end(),
                                        [&](const ListedFile& f) { return f.path == file; });
        if (listed && sys::exists(file)) out.left.push_back(file);
    }
    return out;
}

}  // namespace storage
