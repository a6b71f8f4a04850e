// Walks over the section folders: text files, legacy side files and legacy
// closed-topic folders.

#include "base/utf8.h"
#include "storage/file_walk.h"
#include "storage/kv.h"
#include "storage/meta/meta.h"
#include "storage/os_files.h"
#include "storage/paths.h"
#include "storage/text_file.h"

namespace fs = std::filesystem;

namespace storage::meta {

namespace {

bool ends_with(std::wstring_view text, std::wstring_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

void list_txt_files(const fs::path& folder, std::vector<fs::path>& out) {
    walk_files(folder, [&](const fs::path& holder, const os::DirEntry& entry) {
        if (has_txt_extension(entry.name)) out.push_back(holder / entry.name);
    });
}

void collect_legacy_meta(const fs::path& folder, std::vector<LegacyMeta>& out) {
    std::vector<os::DirEntry> entries;
    if (!os::list_folder(folder, entries)) return;
    for (const os::DirEntry& entry : entries) {
        // The side files found here are deleted afterwards, so the walk
        // never goes through a link or junction.
        if (entry.is_folder) {
            if (!entry.is_reparse_point && entry.name != L"assets")
                collect_legacy_meta(folder / entry.name, out);
            continue;
        }
        if (!ends_with(entry.name, L".meta")) continue;
        const fs::path side_file = folder / entry.name;
        const FileRead text = read_text_file(side_file);
        if (!text.ok()) continue;
        const auto kv = parse_kv(text.bytes);
        LegacyMeta legacy{side_file, {}};
        legacy.entry.modified = parse_meta_time(kv_get_or_empty(kv, "modified"));
        legacy.entry.closed = parse_meta_time(kv_get_or_empty(kv, "closed"));
        legacy.entry.last_viewed = parse_meta_time(kv_get_or_empty(kv, "last_viewed"));
        legacy.entry.scroll_line = kv_get_u32(kv, "scroll_line");
        out.push_back(std::move(legacy));
    }
}

std::uint64_t rename_legacy_closed(const Storage& storage, const fs::path& folder) {
    std::uint64_t count = 0;
    const fs::path legacy = folder / base::utf8::to_path("已关闭");
    const fs::path closed = folder / "Closed";
    if (os::kind_of(legacy) == os::Kind::folder && !os::entry_exists(closed) &&
        !os::rename_no_replace(legacy, closed)) {
        ++count;
        std::vector<fs::path> files;
        list_txt_files(closed, files);
        std::vector<std::pair<std::string, std::string>> moves;
        for (const fs::path& file : files) {
            if (const auto rest = strip_prefix(closed, file)) {
                moves.emplace_back(meta_key(storage.root, legacy / *rest), meta_key(storage.root, file));
            }
        }
        (void)meta_update(storage, [&](MetaEntries& entries) {
            bool moved = false;
            for (const auto& [from, to] : moves) moved = move_entry(entries, from, to) || moved;
            return moved;
        });
    }
    // The walk renames, so it never descends into a link or junction.
    std::vector<os::DirEntry> entries;
    if (!os::list_folder(folder, entries)) return count;
    for (const os::DirEntry& entry : entries) {
        if (entry.is_folder && !entry.is_reparse_point)
            count += rename_legacy_closed(storage, folder / entry.name);
    }
    return count;
}

}  // namespace storage::meta
