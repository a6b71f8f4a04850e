/*
 * Tidies a storage folder in one pass: side files are merged into the metadata store, diary files
 * go into dated folders and closed topics into quarter folders. One walk of each section fills a
 * Scan that the later steps work from, so a step that moves things must drop or correct what no
 * longer holds. Metadata is merged before anything moves, because keys follow paths and closed
 * topics are filed by recorded dates. A move takes images, file and metadata along in a fixed
 * order and does not overwrite; what cannot be moved is skipped.
 */
#include "storage/tidy/tidy.h"

#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/assets/note_images.h"
#include "storage/assets/path_compare.h"
#include "storage/diary.h"
#include "storage/meta/meta.h"
#include "storage/topics/topic_folders.h"
#include "storage/topics/topic_tree.h"
#include "sys/fs.h"
#include "sys/walk.h"

namespace fs = std::filesystem;
using base::datetime::DateTime;

namespace storage {
namespace {

struct Merge {
    std::string key;
    meta::MetaEntry entry;
};

// Turns side files into store entries and then deletes them. Returns how many entries were new,
// not how many side files there were.
std::uint64_t merge_legacy_meta(const Storage& storage, const std::vector<fs::path>& side_files) {
    std::vector<meta::LegacyMeta> found;
    for (const fs::path& side_file : side_files) meta::add_legacy_meta(side_file, found);
    std::vector<Merge> to_merge;
    std::vector<fs::path> to_remove;
    for (meta::LegacyMeta& legacy : found) {
        std::wstring doc = legacy.side_file.native();
        // The document's path is the side file's without the suffix: "a.md.meta", 9 characters,
        // becomes "a.md".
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
        // Outside the test above: a side file whose document is gone is removed as well, with
        // nothing merged.
        to_remove.push_back(legacy.side_file);
    }
    std::uint64_t merged = 0;
    if (!to_merge.empty()) {
        const base::Status written = meta::meta_update(storage, [&](meta::MetaEntries& entries) {
            for (const Merge& m : to_merge) {
                // emplace leaves an existing entry alone, so the store wins over a side file and
                // just new keys count.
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

// Listings of the walk by folder; a folder it did not list is listed when
// asked. After anything moved they no longer hold and are dropped.
class FolderListings {
public:
    // Records the folder even when empty, so asking for it does not go to disk.
    void add_folder(const fs::path& folder) { map_.try_emplace(folder.native()); }
    void add_entry(const sys::DirEntry& entry) { map_[entry.path.parent_path().native()].push_back(entry); }
    // The reference stays good while other folders are added, as unordered_map keeps its elements
    // in place, but not after forget().
    const std::vector<sys::DirEntry>& entries(const fs::path& folder) {
        auto it = map_.find(folder.native());
        if (it == map_.end()) it = map_.emplace(folder.native(), sys::list(folder)).first;
        return it->second;
    }
    void forget() { map_.clear(); }

private:
    std::unordered_map<std::wstring, std::vector<sys::DirEntry>> map_;
};

// Compares text, letter case included. The separator test keeps C:\notes2\a from passing as below
// C:\notes, and the size test excludes the folder itself.
bool lies_below(const fs::path& path, const fs::path& folder) {
    const std::wstring& p = path.native();
    const std::wstring& f = folder.native();
    return p.size() > f.size() + 1 && p.compare(0, f.size(), f) == 0 &&
           (p[f.size()] == L'\\' || p[f.size()] == L'/');
}

// A folder on the way from `base` down to `target` is a link: a file moved
// there would leave the storage folder, into whatever the link points to.
bool reached_through_link(const fs::path& base, const fs::path& target) {
    // Climbs from the target and stops at `base`, which is not tested itself; levels for which no
    // attributes come back are passed over.
    for (fs::path p = target; lies_below(p, base); p = p.parent_path()) {
        const auto a = sys::attributes(p);
        if (a && a->link) return true;
    }
    return false;
}

// A side file below an "assets" folder of its section is not a note's.
bool below_assets(const fs::path& file, const fs::path& section) {
    for (fs::path p = file.parent_path(); lies_below(p, section); p = p.parent_path()) {
        if (p.filename().native() == L"assets") return true;
    }
    return false;
}

void add_diary_day(const sys::DirEntry& entry, std::vector<DiaryDay>& out) {
    // Ten characters of date leave four for the rest; other lengths are dropped before the
    // conversion.
    if (entry.name.native().size() != 14) return;
    const auto name = base::utf8::narrow_strict(entry.name.native());
    if (!name || !is_diary_file_name(*name)) return;
    if (const auto date = parse_diary_date(std::string_view(*name).substr(0, 10))) {
        out.push_back(DiaryDay{entry.path, *date});
    }
}

// Everything the pass needs, from one walk of each section.
struct Scan {
    std::vector<fs::path> side_files;
    std::vector<fs::path> legacy_closed;
    std::vector<sys::DirEntry> diary_files;                                   // directly in the diary folder
    std::vector<std::pair<fs::path, std::vector<sys::DirEntry>>> year_files;  // directly in each year folder
    std::vector<DiaryDay> diary_days;
    FolderListings closed;  // the topics' Closed folder and all below it
};

void scan_diary(const fs::path& diary, Scan& scan) {
    // Year folder path to its index in scan.year_files; an index survives the growth of the
    // vector, a pointer into it might not.
    std::unordered_map<std::wstring, std::size_t> years;
    // Links are followed for the day listing only: nothing found through
    // one is moved or deleted.
    sys::walk(diary, sys::Links::follow, [&](const sys::WalkStep& step) {
        const sys::DirEntry& e = step.entry;
        const fs::path holder = e.path.parent_path();
        if (e.folder) {
            if (e.name.native() == L"assets") return false;
            // Year folders count directly in the diary folder and not through a link, since files
            // listed for them may be moved.
            if (!e.link && !step.through_link && holder.native() == diary.native() &&
                is_year_dir_name(e.name)) {
                years.emplace(e.path.native(), scan.year_files.size());
                scan.year_files.emplace_back(e.path, std::vector<sys::DirEntry>{});
            }
            return true;
        }
        add_diary_day(e, scan.diary_days);
        if (step.through_link) return false;
        if (meta::is_legacy_meta_name(e.name)) scan.side_files.push_back(e.path);
        // A file matches its year folder only if the walk reported that folder first. Files in
        // month folders fall in neither list, so the pass does not move them.
        if (holder.native() == diary.native()) {
            scan.diary_files.push_back(e);
        } else if (const auto year = years.find(holder.native()); year != years.end()) {
            scan.year_files[year->second].second.push_back(e);
        }
        return false;
    });
}

void scan_topics(const fs::path& topics, Scan& scan) {
    const fs::path closed = topics / L"Closed";
    // The legacy closed folders are renamed, assets folders included; the
    // walk never goes through a link.
    sys::walk(topics, sys::Links::never, [&](const sys::WalkStep& step) {
        const sys::DirEntry& e = step.entry;
        if (e.folder && meta::is_legacy_closed_name(e.name)) scan.legacy_closed.push_back(e.path);
        if (!e.folder && meta::is_legacy_meta_name(e.name) && !below_assets(e.path, topics))
            scan.side_files.push_back(e.path);
        // Kept under the names the pass asks for; a folder whose letter case
        // differs on disk is listed again when asked, as the file system finds it.
        if (e.path.native() == closed.native() && e.folder && !e.link) scan.closed.add_folder(e.path);
        if (lies_below(e.path, closed)) {
            scan.closed.add_entry(e);
            if (e.folder && !e.link) scan.closed.add_folder(e.path);
        }
        return true;
    });
}

void scan_memos(const fs::path& memos, Scan& scan) {
    sys::walk(memos, sys::Links::never, [&](const sys::WalkStep& step) {
        const sys::DirEntry& e = step.entry;
        if (e.folder) return e.name.native() != L"assets";
        if (meta::is_legacy_meta_name(e.name)) scan.side_files.push_back(e.path);
        return false;
    });
}

using Moves = std::unordered_map<std::wstring, fs::path>;

// Moves the diary files among `entries` into the folders of their dates. Whatever cannot be moved
// is skipped without a report and left for a later pass; `moves` gets old path to new.
std::uint64_t tidy_diary_entries(const Storage& storage, const fs::path& folder,
                                 const std::vector<sys::DirEntry>& entries, const fs::path& diary_dir,
                                 Moves& moves) {
    std::uint64_t moved = 0;
    for (const sys::DirEntry& e : entries) {
        if (e.folder) continue;
        const std::string name = base::utf8::from_path(e.name);
        if (!is_diary_file_name(name)) continue;
        const auto date = parse_diary_date(name.substr(0, 10));
        if (!date) continue;
        const fs::path target = diary_day_path(diary_dir.parent_path(), *date).parent_path();
        if (same_path(folder, target) || reached_through_link(diary_dir, target)) continue;
        (void)sys::create_folders(target);
        if (!sys::is_folder_following_links(target)) continue;
        const fs::path moved_to = target / e.name;
        if (sys::exists(moved_to)) continue;
        // Image moves come in three steps: start before the rename, then cancel if it fails or
        // finish once the new path holds.
        const auto images = start_image_move(e.path, moved_to);
        if (!images) continue;
        if (sys::rename_no_replace(e.path, moved_to)) {
            cancel_image_move(*images);
            continue;
        }
        // The key changes after the rename has succeeded, so a failed move leaves the metadata
        // with the old path.
        meta::meta_rename_key(storage, e.path, moved_to);
        finish_image_move(*images, moved_to);
        moves.emplace(e.path.native(), moved_to);
        ++moved;
    }
    return moved;
}

// Files the topics loose in a Closed folder, then those directly in its year folders, then does
// the same for the Closed folders of topics found in the quarters or still loose. Recursion ends
// where a topic has no Closed folder.
std::uint64_t tidy_closed_in(const Storage& storage, const fs::path& closed_dir, FolderListings& listings) {
    if (!sys::is_folder(closed_dir)) return 0;
    std::uint64_t filed = 0;
    const auto file = [&](const fs::path& topic_file) {
        if (!file_closed_topic(storage, topic_file, closed_dir)) return;
        ++filed;
        // Filing may create quarter folders and move a subtopic folder, so later questions must
        // read the disk again.
        listings.forget();
    };
    for (const fs::path& topic_file : topic_files_of(listings.entries(closed_dir))) file(topic_file);
    for (const fs::path& year : subdirs_of(listings.entries(closed_dir))) {
        if (!is_year_dir_name(year.filename())) continue;
        for (const fs::path& topic_file : topic_files_of(listings.entries(year))) file(topic_file);
    }
    // Listed after the filing above, so topic folders that just moved are met in their new
    // quarter.
    for (const fs::path& sub : subdirs_of(listings.entries(closed_dir))) {
        if (is_year_dir_name(sub.filename())) {
            for (const fs::path& quarter : subdirs_of(listings.entries(sub))) {
                if (!is_quarter_dir_name(quarter)) continue;
                for (const fs::path& topic_dir : subdirs_of(listings.entries(quarter))) {
                    filed += tidy_closed_in(storage, topic_dir / L"Closed", listings);
                }
            }
        } else {
            // Not a year, so a topic's folder that stayed here; its own Closed folder is tidied in
            // place.
            filed += tidy_closed_in(storage, sub / L"Closed", listings);
        }
    }
    return filed;
}

// ASCII digits only, exactly `n` of them.
bool is_digits(const std::wstring& name, std::size_t n) {
    if (name.size() != n) return false;
    for (wchar_t c : name) {
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}

}  // namespace

TidyCounts tidy_storage(const Storage& storage) {
    StorageListing unused;
    return tidy_storage(storage, unused);
}

// The order matters: side files first, as their paths are from the walk and their dates steer the
// filing; then the renames that give closed folders the name looked for last.
TidyCounts tidy_storage(const Storage& storage, StorageListing& listing) {
    const fs::path diary = storage.root / L"diary";
    const fs::path topics = storage.root / L"topics";
    Scan scan;
    scan_diary(diary, scan);
    scan_topics(topics, scan);
    scan_memos(storage.root / L"memos", scan);

    TidyCounts counts;
    counts.legacy_merged = merge_legacy_meta(storage, scan.side_files);
    counts.legacy_folders = meta::rename_legacy_closed_folders(storage, scan.legacy_closed);
    if (counts.legacy_folders > 0) scan.closed.forget();
    Moves moves;
    counts.diary_moved = tidy_diary_entries(storage, diary, scan.diary_files, diary, moves);
    for (const auto& [year, files] : scan.year_files)
        counts.diary_moved += tidy_diary_entries(storage, year, files, diary, moves);
    counts.closed_filed = tidy_closed_in(storage, topics / L"Closed", scan.closed);

    // The days were collected before the moves; those that moved get their new path, without a
    // second walk.
    for (DiaryDay& day : scan.diary_days) {
        if (const auto moved = moves.find(day.path.native()); moved != moves.end()) day.path = moved->second;
    }
    listing.diary_days = std::move(scan.diary_days);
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
    Moves moves;
    return tidy_diary_entries(storage, folder, sys::list(folder), diary_dir, moves);
}

std::vector<fs::path> year_dirs(const fs::path& folder) {
    std::vector<fs::path> out;
    for (sys::DirEntry& e : sys::list(folder)) {
        if (e.folder && is_year_dir_name(e.name)) out.push_back(std::move(e.path));
    }
    return out;
}

std::uint64_t tidy_closed_topics(const Storage& storage, const fs::path& closed_dir) {
    FolderListings listings;
    return tidy_closed_in(storage, closed_dir, listings);
}

// Moves one closed topic, with its subtopic folder, images and metadata, into the quarter of its
// date. False means it was not filed; nothing is overwritten.
bool file_closed_topic(const Storage& storage, const fs::path& file, const fs::path& closed_dir) {
    const auto name = topic_name_of(file);
    if (!name) return false;
    const fs::path name_path = base::utf8::to_path(*name);
    const fs::path folder = file.parent_path();
    const fs::path sub = folder / name_path;

    const auto stored = meta::doc_meta(storage, file);
    // Without its recorded times the topic would be filed by its file's.
    if (meta::meta_was_held(storage)) return false;
    const bool had_closed = stored && stored->closed;
    // The closed date decides, then the modified one, then the file's time: closed on 2024-05-10
    // and modified on 2024-08-01 goes to the second quarter.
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
    // A folder cannot move into itself: a topic named like a year folder, say 2024, would have its
    // subtopic folder at Closed\2024, on the way to its own target.
    if (has_sub && (lies_inside(target, sub) || same_path(target, sub))) return false;
    const fs::path new_file = target / file.filename();
    // The file never goes without its subtopic folder.
    if (sys::exists(new_file) || (has_sub && sys::exists(target / name_path))) return false;
    if (reached_through_link(closed_dir, target)) return false;
    (void)sys::create_folders(target);
    if (!sys::is_folder_following_links(target)) return false;
    // The subtopic folder goes first: a crash before the file follows leaves
    // a file that the next pass files the same way, beside its folder.
    const auto images = start_image_move(file, new_file);
    if (!images) return false;
    if (has_sub && sys::rename_no_replace(sub, target / name_path)) {
        cancel_image_move(*images);
        return false;
    }
    if (sys::rename_no_replace(file, new_file)) {
        // Puts the subtopic folder back beside the file that did not move.
        if (has_sub) (void)sys::rename_no_replace(target / name_path, sub);
        cancel_image_move(*images);
        return false;
    }

    meta::meta_rekey_moved_topic(storage, folder, target, *name, *name, meta::SubtreeAt::new_place);
    finish_image_move(*images, new_file);
    // Filed by another date, the topic now gets that date as its closed one, so a later change of
    // the modified time does not send it to another quarter.
    if (!had_closed) {
        const DateTime file_time = meta::file_time_local(new_file);
        (void)meta::update_entry(storage, new_file, [&](meta::MetaEntry& entry) {
            if (!entry.modified) entry.modified = file_time;
            entry.closed = date;
        });
    }
    return true;
}

// Deletes diary files of zero bytes and adds to `removed` without resetting it. One with a single
// space stays.
void remove_empty_diaries(const Storage& storage, const fs::path& folder, std::uint64_t& removed) {
    sys::walk(folder, sys::Links::never, [&](const sys::WalkStep& step) {
        const sys::DirEntry& e = step.entry;
        // Never a link: what it points to is not this diary's.
        if (e.link) return false;
        if (e.folder) return e.name.native() != L"assets";
        if (e.size != 0 || !is_diary_file_name(base::utf8::from_path(e.name))) return false;
        // A nonzero code means the removal failed, so the metadata is kept and the file is not
        // counted.
        if (sys::remove_file(e.path)) return false;
        meta::meta_forget(storage, e.path);
        ++removed;
        return false;
    });
}

// Climbs from the day file's folder and removes empty date folders, so the file itself must be
// gone first. After the last day in 2024\05 goes, 05 is removed, then 2024 if empty; the name test
// stops the climb at the diary folder.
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
