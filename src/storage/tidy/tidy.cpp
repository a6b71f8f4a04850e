#include "storage/tidy/tidy.h"

#include <system_error>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/assets/note_images.h"
#include "storage/assets/path_compare.h"
#include "storage/diary.h"
#include "storage/meta/meta.h"
#include "storage/topics/topic_folders.h"
#include "storage/topics/topic_tree.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using base::datetime::DateTime;

namespace storage {
namespace {

struct Merge {
    std::string key;
    meta::MetaEntry entry;
};

std::uint64_t merge_legacy_meta(const Storage& storage) {
    std::vector<meta::LegacyMeta> found;
    for (const wchar_t* section : {L"diary", L"topics", L"memos"}) {
        meta::collect_legacy_meta(storage.root / section, found);
    }
    std::vector<Merge> to_merge;
    std::vector<fs::path> to_remove;
    for (meta::LegacyMeta& legacy : found) {
        std::wstring doc = legacy.side_file.native();
        doc.resize(doc.size() - 5);  // ".meta"
        const fs::path document(doc);
        const auto a = sys::attributes(document);
        if (a && !a->folder) {
            meta::MetaEntry entry = legacy.entry;
            if (!entry.modified || !entry.last_viewed) {
                const DateTime file_time = meta::file_time_local(document);
                if (!entry.modified) entry.modified = file_time;
                if (!entry.last_viewed) entry.last_viewed = file_time;
            }
            to_merge.push_back({meta::meta_key(storage.root, document), entry});
        }
        to_remove.push_back(legacy.side_file);
    }
    std::uint64_t merged = 0;
    if (!to_merge.empty()) {
        const base::Status written = meta::meta_update(storage, [&](meta::MetaEntries& entries) {
            for (const Merge& m : to_merge) {
                if (entries.emplace(m.key, m.entry).second) ++merged;
            }
            return merged > 0;
        });
        // The side files stay for the next pass when their content did not reach meta.txt.
        if (!written.ok()) return merged;
    }
    for (const fs::path& side_file : to_remove) (void)sys::remove_file(side_file);
    return merged;
}

bool is_digits(const std::wstring& name, std::size_t n) {
    if (name.size() != n) return false;
    for (wchar_t c : name) {
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}

}  // namespace

TidyCounts tidy_storage(const Storage& storage) {
    TidyCounts counts;
    counts.legacy_merged = merge_legacy_meta(storage);
    counts.legacy_folders = meta::rename_legacy_closed(storage, storage.root / L"topics");
    const fs::path diary = storage.root / L"diary";
    counts.diary_moved = tidy_diary_folder(storage, diary, diary);
    for (const fs::path& year : year_dirs(diary))
        counts.diary_moved += tidy_diary_folder(storage, year, diary);
    counts.closed_filed = tidy_closed_topics(storage, storage.root / L"topics" / L"Closed");
    return counts;
}

bool tidied_anything(const TidyCounts& c) {
    return c.diary_moved > 0 || c.closed_filed > 0 || c.legacy_merged > 0 || c.legacy_folders > 0;
}

std::string tidy_summary(const TidyCounts& c) {
    return i18n::i18n_format(
        i18n::pick(
            "Tidied {} diary file(s) into year/month folders and {} closed topic(s) into year/quarter "
            "folders; {} legacy metadata file(s) merged into the unified store; {} \"closed\" folder(s) "
            "renamed to Closed",
            "已按年/月整理日记 {} 篇、按年/季度整理已关闭事务 {} 个，旧版元数据 {} 份已并入统一文件，{} "
            "处「已关闭」目录已更名为 Closed"),
        {static_cast<unsigned long long>(c.diary_moved), static_cast<unsigned long long>(c.closed_filed),
         static_cast<unsigned long long>(c.legacy_merged),
         static_cast<unsigned long long>(c.legacy_folders)});
}

std::uint64_t tidy_diary_folder(const Storage& storage, const fs::path& folder, const fs::path& diary_dir) {
    std::uint64_t moved = 0;
    for (const sys::DirEntry& e : sys::list(folder)) {
        if (e.folder) continue;
        const std::string name = base::utf8::from_path(e.name);
        if (!is_diary_file_name(name)) continue;
        const auto date = parse_diary_date(name.substr(0, 10));
        if (!date) continue;
        const fs::path target = diary_day_path(diary_dir.parent_path(), *date).parent_path();
        if (same_path(folder, target)) continue;
        (void)sys::create_folders(target);
        if (!sys::is_folder_following_links(target)) continue;
        const fs::path moved_to = target / e.name;
        if (sys::exists(moved_to)) continue;
        if (sys::rename_no_replace(e.path, moved_to)) continue;
        meta::meta_rename_key(storage, e.path, moved_to);
        move_images_with_doc(e.path, moved_to);
        ++moved;
    }
    return moved;
}

std::vector<fs::path> year_dirs(const fs::path& folder) {
    std::vector<fs::path> out;
    for (sys::DirEntry& e : sys::list(folder)) {
        if (e.folder && is_year_dir_name(e.name)) out.push_back(std::move(e.path));
    }
    return out;
}

std::uint64_t tidy_closed_topics(const Storage& storage, const fs::path& closed_dir) {
    if (!sys::is_folder(closed_dir)) return 0;
    std::uint64_t filed = 0;
    for (const fs::path& file : list_topic_files(closed_dir))
        filed += file_closed_topic(storage, file, closed_dir);
    const std::vector<fs::path> subdirs = list_subdirs(closed_dir);
    for (const fs::path& year : subdirs) {
        if (!is_year_dir_name(year.filename())) continue;
        for (const fs::path& file : list_topic_files(year))
            filed += file_closed_topic(storage, file, closed_dir);
    }
    for (const fs::path& sub : list_subdirs(closed_dir)) {
        if (is_year_dir_name(sub.filename())) {
            for (const fs::path& quarter : list_subdirs(sub)) {
                if (!is_quarter_dir_name(quarter)) continue;
                for (const fs::path& topic_dir : list_subdirs(quarter)) {
                    filed += tidy_closed_topics(storage, topic_dir / L"Closed");
                }
            }
        } else {
            filed += tidy_closed_topics(storage, sub / L"Closed");
        }
    }
    return filed;
}

bool file_closed_topic(const Storage& storage, const fs::path& file, const fs::path& closed_dir) {
    const auto name = topic_name_of(file);
    if (!name) return false;
    const fs::path name_path = base::utf8::to_path(*name);
    const fs::path folder = file.parent_path();
    const fs::path sub = folder / name_path;

    const auto stored = meta::doc_meta(storage, file);
    const bool had_closed = stored && stored->closed;
    DateTime date;
    if (had_closed) {
        date = *stored->closed;
    } else if (stored && stored->modified) {
        date = *stored->modified;
    } else {
        date = meta::file_time_local(file);
    }

    const fs::path target = closed_quarter_dir(closed_dir, date);
    // A linked subtopic folder is never moved: the file system might move what it points to.
    const bool has_sub = sys::is_folder(sub);
    if (has_sub && (lies_inside(target, sub) || same_path(target, sub))) return false;
    const fs::path new_file = target / file.filename();
    // The file never goes without its subtopic folder.
    if (sys::exists(new_file) || (has_sub && sys::exists(target / name_path))) return false;
    (void)sys::create_folders(target);
    if (!sys::is_folder_following_links(target)) return false;
    if (sys::rename_no_replace(file, new_file)) return false;

    meta::meta_rekey_moved_topic(storage, folder, target, *name, *name);
    move_images_with_doc(file, new_file);
    if (has_sub) (void)sys::rename_no_replace(sub, target / name_path);
    if (!had_closed) {
        const meta::MetaEntry entry = meta::doc_meta_or_default(storage, new_file);
        (void)meta::meta_put(storage, new_file, entry.scroll_line, entry.modified, date);
    }
    return true;
}

void remove_empty_diaries(const Storage& storage, const fs::path& folder, std::uint64_t& removed) {
    for (const sys::DirEntry& e : sys::list(folder)) {
        // Never through a link: what it points to is not this diary's.
        if (e.link) continue;
        if (e.folder) {
            if (e.name.native() != L"assets") remove_empty_diaries(storage, e.path, removed);
            continue;
        }
        if (e.size != 0 || !is_diary_file_name(base::utf8::from_path(e.name))) continue;
        if (sys::remove_file(e.path)) continue;
        meta::meta_forget(storage, e.path);
        ++removed;
    }
}

void prune_empty_date_dirs(const fs::path& day_file) {
    fs::path dir = day_file.parent_path();
    while (!dir.empty()) {
        const std::wstring name = dir.filename().native();
        if (!is_digits(name, 2) && !is_digits(name, 4)) return;
        if (!sys::is_empty_folder(dir)) return;
        if (sys::remove_folder(dir)) return;
        dir = dir.parent_path();
    }
}

}  // namespace storage
