// Walks over the section folders: text files, legacy side files and legacy
// closed-topic folders.

#include "base/utf8.h"
#include "storage/kv.h"
#include "storage/meta/meta.h"
#include "storage/paths.h"
#include "storage/text_file.h"
#include "sys/walk.h"

namespace fs = std::filesystem;

namespace storage::meta {

bool is_legacy_meta_name(const fs::path& name) {
    const std::wstring_view text = name.native();
    constexpr std::wstring_view suffix = L".meta";
    // The size test comes first because the subtraction would wrap around for a shorter name. The
    // comparison is exact, so "a.META" does not match.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void list_txt_files(const fs::path& folder, std::vector<fs::path>& out) {
    sys::walk(folder, sys::Links::follow, [&](const sys::WalkStep& step) {
        // For a folder, the returned value decides whether the walk goes into it.
        if (step.entry.folder) return step.entry.name.native() != L"assets";
        if (has_txt_extension(step.entry.name.native())) out.push_back(step.entry.path);
        return false;
    });
}

void collect_legacy_meta(const fs::path& folder, std::vector<LegacyMeta>& out) {
    // The side files found here are deleted afterwards, so the walk never
    // goes through a link or junction.
    sys::walk(folder, sys::Links::never, [&](const sys::WalkStep& step) {
        const sys::DirEntry& entry = step.entry;
        if (entry.folder) return entry.name.native() != L"assets";
        if (is_legacy_meta_name(entry.name)) add_legacy_meta(entry.path, out);
        return false;
    });
}

void add_legacy_meta(const fs::path& side_file, std::vector<LegacyMeta>& out) {
    const FileRead text = read_text_file(side_file);
    if (!text.ok()) return;
    const auto kv = parse_kv(text.bytes);
    // A side file that was read is added even when none of its fields gave a value, so `entry` can
    // be without fields.
    LegacyMeta legacy{side_file, {}};
    legacy.entry.modified = parse_meta_time(kv_get_or_empty(kv, "modified"));
    legacy.entry.closed = parse_meta_time(kv_get_or_empty(kv, "closed"));
    legacy.entry.last_viewed = parse_meta_time(kv_get_or_empty(kv, "last_viewed"));
    legacy.entry.scroll_line = kv_get_u32(kv, "scroll_line");
    out.push_back(std::move(legacy));
}

bool is_legacy_closed_name(const fs::path& name) {
    static const std::wstring legacy = base::utf8::to_path("已关闭").native();
    return name.native() == legacy;
}

namespace {

bool rename_one_legacy_closed(const Storage& storage, const fs::path& legacy) {
    // The new name lies beside the old one, so paths below the folder change in that one component
    // only.
    const fs::path closed = legacy.parent_path() / "Closed";
    // The rename comes last in the chain and gives an error code, so true means it failed. As it
    // does not replace, a "Closed" that appears after the exists test is kept too.
    if (!sys::is_folder_following_links(legacy) || sys::exists(closed) ||
        sys::rename_no_replace(legacy, closed))
        return false;
    // Listed after the rename, so the files carry their new paths and the old ones are rebuilt:
    // Closed/a/b.txt has the rest a/b.txt, and its old key is made from `legacy` / a/b.txt.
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
        // move_entry stands before `|| moved` so that it runs for every pair; the other way round,
        // the first success would skip the rest.
        for (const auto& [from, to] : moves) moved = move_entry(entries, from, to) || moved;
        return moved;
    });
    // Holds even when writing the metadata failed, since the folder on disk has its new name and
    // the caller must adjust the paths below it.
    return true;
}

}  // namespace

std::uint64_t rename_legacy_closed_folders(const Storage& storage, const std::vector<fs::path>& found) {
    std::uint64_t count = 0;
    std::vector<std::pair<fs::path, fs::path>> renamed;
    for (fs::path legacy : found) {
        // A folder inside one renamed before it is now below the new name.
        for (const auto& [from, to] : renamed) {
            // With old/x/old nested in a renamed folder, the path becomes Closed/x/old. The pairs
            // are applied in the order of renaming, and each `from` already contains the earlier
            // renames, so deeper nesting resolves one level at a time.
            if (const auto rest = strip_prefix(from, legacy)) legacy = to / *rest;
        }
        if (!rename_one_legacy_closed(storage, legacy)) continue;
        ++count;
        renamed.emplace_back(legacy, legacy.parent_path() / "Closed");
    }
    return count;
}

std::uint64_t rename_legacy_closed(const Storage& storage, const fs::path& folder) {
    // Folders are collected first and renamed after the walk ends, so no path changes while the
    // walk is still using it.
    std::vector<fs::path> found;
    // The walk renames, so it never goes through a link or junction.
    sys::walk(folder, sys::Links::never, [&](const sys::WalkStep& step) {
        if (step.entry.folder && is_legacy_closed_name(step.entry.name)) found.push_back(step.entry.path);
        // Goes into legacy folders as well, since they can contain further ones.
        return true;
    });
    return rename_legacy_closed_folders(storage, found);
}

}  // namespace storage::meta
