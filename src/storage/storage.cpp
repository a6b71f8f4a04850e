#include "storage/storage.h"

#include <system_error>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/meta/meta_store.h"
#include "storage/os_files.h"

namespace fs = std::filesystem;

namespace storage {

base::Result<Storage> open_storage(const fs::path& root) {
    Storage storage{root, std::make_shared<meta::MetaStore>()};
    for (const char* section : {"diary", "topics", "memos"}) {
        const fs::path folder = root / section;
        std::error_code ec;
        fs::create_directories(folder, ec);
        // create_directories reports no error for an existing file of that name.
        if (!ec && os::kind_of(folder) != os::Kind::folder)
            ec = std::make_error_code(std::errc::not_a_directory);
        if (ec) {
            return base::make_error(
                i18n::i18n_format(i18n::pick("Failed to create the folder: {}", "创建目录失败：{}"),
                                  {base::utf8::quoted_path(folder)}),
                ec);
        }
    }
    for (const char* section : {"diary", "topics", "memos"}) {
        const fs::path assets = root / section / "assets";
        if (os::kind_of(assets) != os::Kind::folder) continue;
        std::vector<os::DirEntry> entries;
        if (os::list_folder(assets, entries) && entries.empty()) {
            std::error_code ec;
            fs::remove(assets, ec);
        }
    }
    return storage;
}

fs::path section_dir(const fs::path& root, std::uint8_t section) {
    switch (section) {
        case kSectionTopics:
            return root / L"topics";
        case kSectionMemos:
            return root / L"memos";
        default:
            return root / L"diary";
    }
}

std::optional<std::uint64_t> file_write_time(const fs::path& path) { return os::write_time(path); }

}  // namespace storage
