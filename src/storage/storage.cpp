/*
 * Opens a storage root and maps section numbers to its folders. Opening pairs the root with a
 * fresh metadata store. It creates the three section folders before it looks at their "assets"
 * folders, and the first one that cannot be created ends it with an error.
 */
#include "storage/storage.h"

#include <system_error>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/meta/meta_store.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace storage {

base::Result<Storage> open_storage(const fs::path& root) {
    Storage storage{root, std::make_shared<meta::MetaStore>()};
    for (const char* section : {"diary", "topics", "memos"}) {
        const fs::path folder = root / section;
        if (const std::error_code ec = sys::create_folders(folder)) {
            return base::make_error(
                i18n::i18n_format(i18n::pick("Failed to create the folder: {}", "创建目录失败：{}"),
                                  {base::utf8::quoted_path(folder)}),
                ec);
        }
    }
    for (const char* section : {"diary", "topics", "memos"}) {
        const fs::path assets = root / section / "assets";
        if (!sys::is_folder_following_links(assets)) continue;
        // A failed removal is ignored: a leftover empty folder is no reason to refuse the storage.
        if (sys::is_empty_folder(assets)) (void)sys::remove_folder(assets);
    }
    return storage;
}

fs::path section_dir(const fs::path& root, std::uint8_t section) {
    switch (section) {
        case kSectionTopics:
            return root / L"topics";
        case kSectionMemos:
            return root / L"memos";
        // Numbers outside the three sections also land in the diary folder.
        default:
            return root / L"diary";
    }
}

std::optional<std::uint64_t> file_write_time(const fs::path& path) {
    auto ticks = sys::write_time(path);
    if (!ticks) return std::nullopt;
    return *ticks;
}

}  // namespace storage
