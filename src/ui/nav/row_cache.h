#pragma once
// The listings the tree rows are built from, kept between paints. Listing a
// big tree under Wine costs hundreds of milliseconds, so each listing is made
// once and dropped when the program changes the tree or the file system
// reports a change in the section folders (folder_watch.h). Pure.

#include <filesystem>
#include <map>
#include <optional>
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

struct RowCache {
    std::filesystem::path root;  // the storage folder the listings belong to
    // Off: every call lists afresh (no change watch could be set up).
    bool enabled = true;
    std::map<storage::TopicPath, storage::TopicChildren> children;
    std::map<storage::TopicPath, TopicFacts> facts;
    std::optional<std::vector<storage::DiaryYear>> diary;
};

[[nodiscard]] const storage::TopicChildren& cached_topic_children(RowCache& cache,
                                                                  const storage::Storage& topics,
                                                                  const storage::TopicPath& path);
[[nodiscard]] TopicFacts cached_topic_facts(RowCache& cache, const storage::Storage& topics,
                                            const storage::TopicPath& path);
[[nodiscard]] const std::vector<storage::DiaryYear>& cached_diary_tree(RowCache& cache,
                                                                       const storage::Storage& diary);

void forget_topic_listings(RowCache& cache);
void forget_diary_listing(RowCache& cache);

}  // namespace ui::nav
