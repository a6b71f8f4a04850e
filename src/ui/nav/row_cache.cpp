#include "ui/nav/row_cache.h"

#include "base/utf8.h"
#include "storage/assets/disk.h"

namespace ui::nav {
namespace {

// Listings of another storage folder are never shown for this one.
void bind_root(RowCache& cache, const std::filesystem::path& root) {
    if (cache.root == root) return;
    cache.root = root;
    forget_topic_listings(cache);
    forget_diary_listing(cache);
}

}  // namespace

const storage::TopicChildren& cached_topic_children(RowCache& cache, const storage::Storage& topics,
                                                    const storage::TopicPath& path) {
    bind_root(cache, topics.root);
    auto it = cache.children.find(path);
    if (it != cache.children.end() && cache.enabled) return it->second;
    storage::TopicChildren listed = storage::list_topic_children(topics, path);
    if (it != cache.children.end()) {
        it->second = std::move(listed);
        return it->second;
    }
    return cache.children.emplace(path, std::move(listed)).first->second;
}

TopicFacts cached_topic_facts(RowCache& cache, const storage::Storage& topics,
                              const storage::TopicPath& path) {
    bind_root(cache, topics.root);
    if (cache.enabled) {
        if (auto it = cache.facts.find(path); it != cache.facts.end()) return it->second;
    }
    TopicFacts facts;
    facts.has_children = storage::topic_has_children(topics.root, path);
    if (facts.has_children) {
        if (const auto dir = storage::topic_children_dir(topics.root, path)) {
            const auto attributes = storage::disk::attributes(*dir);
            facts.folder_is_link = attributes && attributes->link;
        }
    }
    if (cache.enabled) cache.facts[path] = facts;
    return facts;
}

const std::vector<storage::DiaryYear>& cached_diary_tree(RowCache& cache, const storage::Storage& diary) {
    bind_root(cache, diary.root);
    if (!cache.diary || !cache.enabled) cache.diary = storage::diary_tree(diary.root);
    return *cache.diary;
}

void forget_topic_listings(RowCache& cache) {
    cache.children.clear();
    cache.facts.clear();
}

void forget_diary_listing(RowCache& cache) { cache.diary.reset(); }

}  // namespace ui::nav
