#pragma once
// The listings the tree rows are built from, kept between paints. Listing a
// big tree under Wine costs hundreds of milliseconds, so each listing is made
// once and dropped only where the tree changed: after a command of this
// program, or where the file system reports a change (folder_watch.h). Pure.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/diary.h"
#include "storage/storage.h"
#include "storage/topic_path.h"
#include "storage/topics/topic_tree.h"

namespace ui::nav {

struct TopicFacts {
    bool has_children = false;
    bool folder_is_link = false;  // its subtopic folder is a link or junction
};

// One container's listing with what it depends on.
struct CachedListing {
    storage::TopicChildren listing;
    std::wstring folder;  // the container, folded for comparing
    // Per entry (open ones first): its `modified` came from meta.txt, not
    // from the file's time.
    std::vector<bool> recorded_modified;
    // Per entry: where a lookup of its path lands, so its own listing needs
    // no lookup from the root. Empty when not known.
    std::vector<storage::ChildLookup> lookups;
};

struct CachedFacts {
    TopicFacts facts;
    std::wstring folder;  // the subtopic folder, folded; empty when there is none
};

struct RowCache {
    std::filesystem::path root;  // the storage folder the listings belong to
    // Off: every call lists afresh (no change watch could be set up).
    bool enabled = true;
    std::map<storage::TopicPath, CachedListing> children;
    std::map<storage::TopicPath, CachedFacts> facts;
    std::optional<std::vector<storage::DiaryYear>> diary;
    // Counted up whenever listings are dropped, so rows built from them can
    // tell they are stale.
    std::uint64_t topics_generation = 0;
    std::uint64_t diary_generation = 0;
};

// `subtopic_dir`, when given, is the path's subtopic folder as its parent's
// listing shows it (beside its file), which spares looking the topic up.
// Whether a topic has children is answered from its own listing, which is
// then kept for its rows: a tree is built from one listing per folder.
[[nodiscard]] const storage::TopicChildren& cached_topic_children(
    RowCache& cache, const storage::Storage& topics, const storage::TopicPath& path,
    const std::filesystem::path* subtopic_dir = nullptr);
[[nodiscard]] TopicFacts cached_topic_facts(RowCache& cache, const storage::Storage& topics,
                                            const storage::TopicPath& path,
                                            const std::filesystem::path* subtopic_dir = nullptr);
[[nodiscard]] const std::vector<storage::DiaryYear>& cached_diary_tree(RowCache& cache,
                                                                       const storage::Storage& diary);

void forget_topic_listings(RowCache& cache);
void forget_diary_listing(RowCache& cache);

// A command of this program changed the topic at `path` (created, moved,
// renamed, closed, reopened or deleted it): its parent's listing and
// everything at or below it is listed again.
void forget_topic(RowCache& cache, const storage::TopicPath& path);
// Something at this path below the topics folder changed: every listing of
// a folder that contains it, or that lies inside it, is listed again.
void forget_topics_around(RowCache& cache, const std::filesystem::path& changed);
// meta.txt changed: listings whose times differ from what it now holds are
// listed again.
void recheck_topic_times(RowCache& cache, const storage::Storage& topics);
// A name changed below the diary folder; the listing is dropped unless the
// change cannot alter which days exist (a file rewritten in place, the
// temporary file of a save, a day written over that was already listed).
void diary_entry_changed(RowCache& cache, const std::filesystem::path& changed, bool removed);

}  // namespace ui::nav
