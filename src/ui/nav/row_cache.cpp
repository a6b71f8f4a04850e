/*
 * Answers which subtopics a topic has, what kind of folder they lie in and which diary days exist,
 * reading the disk when no kept listing has the answer. A lookup first ties the cache to its
 * storage root. A parent's kept listing also records where its children's folders lie, so a walk
 * down the tree finds each next folder without searching from the top. The functions that forget
 * or recheck drop what a change touched and count up a generation, which tells holders of rows
 * that theirs are stale. With the cache switched off, lookups list afresh.
 */
#include "ui/nav/row_cache.h"

#include <algorithm>

#include "base/utf8.h"
#include "storage/meta/meta.h"
#include "storage/topics/topic_path_ops.h"
#include "sys/fs.h"

namespace ui::nav {
namespace {

namespace fs = std::filesystem;

// Listings of another storage folder are never shown for this one.
void bind_root(RowCache& cache, const fs::path& root) {
    // Topics and diary share this one root, so both must come from the same storage folder.
    // Alternating between two roots would empty the cache at each switch.
    if (cache.root == root) return;
    cache.root = root;
    forget_topic_listings(cache);
    forget_diary_listing(cache);
}

// Gives two spellings of one path the same text: C:/Notes/A/ and c:\notes\a compare equal. A lone
// backslash is kept, and dots in the path are not resolved.
std::wstring folded(const fs::path& path) {
    std::wstring text = path.native();
    std::replace(text.begin(), text.end(), L'/', L'\\');
    while (text.size() > 1 && text.back() == L'\\') text.pop_back();
    return sys::fold_case(text);
}

// `inner` is `outer` or lies below it.
bool within(const std::wstring& inner, const std::wstring& outer) {
    // An empty folder means that none is known, and it must match nothing; as a prefix it would
    // match every path.
    if (outer.empty() || inner.size() < outer.size()) return false;
    if (inner.compare(0, outer.size(), outer) != 0) return false;
    // The prefix has to end at a separator: a\bc starts with a\b but does not lie below it, while
    // a\b\c does.
    return inner.size() == outer.size() || inner[outer.size()] == L'\\';
}

// Works in both directions, because a change above a folder, such as a renamed ancestor, affects
// it as much as a change inside it.
bool related(const std::wstring& a, const std::wstring& b) { return within(a, b) || within(b, a); }

// The flags follow the order of the entries, open ones before closed ones, which is how
// recheck_topic_times indexes them.
std::vector<bool> recorded_times(const storage::Storage& topics, const storage::TopicChildren& listing) {
    std::vector<bool> out;
    for (const auto* list : {&listing.open, &listing.closed}) {
        for (const storage::TopicEntry& e : *list) {
            const auto meta = storage::meta::meta_get(topics, storage::meta::meta_key(topics.root, e.file));
            out.push_back(meta && meta->modified.has_value());
        }
    }
    return out;
}

bool same_time(const std::optional<base::datetime::DateTime>& a,
               const std::optional<base::datetime::DateTime>& b) {
    // Two missing times are the same, and one missing time differs from any present one. Present
    // times are compared as instants, not by their written fields.
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || base::datetime::to_instant(*a) == base::datetime::to_instant(*b);
}

template <class Map, class Pred>
bool erase_where(Map& map, Pred pred) {
    bool any = false;
    for (auto it = map.begin(); it != map.end();) {
        if (pred(*it)) {
            // Erasing invalidates the iterator, so the walk goes on from the one that erase
            // returns.
            it = map.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any;
}

// The subtopic folder of a path: the hint, or the topic looked up.
std::optional<fs::path> subtopic_folder(const storage::Storage& topics, const storage::TopicPath& path,
                                        const fs::path* hint) {
    // The hint is passed on without a check that the folder exists.
    if (hint != nullptr) return *hint;
    return storage::topic_children_dir(topics.root, path);
}

// Where a lookup of `path` lands, as its parent's kept listing showed it;
// null when that listing is not kept. Looking a topic up from the root lists
// every folder on the way, which a tree of thousands cannot afford per row.
const storage::ChildLookup* listed_lookup(const RowCache& cache, const storage::TopicPath& path) {
    if (path.empty()) return nullptr;
    const auto it = cache.children.find(storage::parent_topic_path(path));
    if (it == cache.children.end()) return nullptr;
    const CachedListing& parent = it->second;
    // Counts through both lists, since the lookups hold the open entries first and then the closed
    // ones. A listing made without lookups gives null here, and the caller has to search from the
    // root.
    std::size_t i = 0;
    for (const auto* list : {&parent.listing.open, &parent.listing.closed}) {
        for (const storage::TopicEntry& e : *list) {
            if (i < parent.lookups.size() && e.path == path) return &parent.lookups[i];
            ++i;
        }
    }
    return nullptr;
}

// Flags and lookups are taken over from the same listing as the entries, so one index fits all
// three.
CachedListing list_children(const storage::Storage& topics, const storage::TopicPath& path,
                            const fs::path& dir) {
    storage::ListedChildren listed = storage::list_topic_children_in(topics, path, dir);
    CachedListing out;
    out.listing = std::move(listed.children);
    out.folder = folded(dir);
    out.recorded_modified = std::move(listed.recorded_modified);
    out.lookups = std::move(listed.lookups);
    return out;
}

// Most topics have no subtopic folder: their parent's listing already says
// so, and listing the missing folder would only cost time.
CachedListing list_looked_up(const storage::Storage& topics, const storage::TopicPath& path,
                             const storage::ChildLookup& lookup) {
    if (lookup.exists) return list_children(topics, path, *lookup.dir);
    // The missing folder is still noted by name, so that forget_topics_around drops this empty
    // listing once the folder is created. The caller has made sure that the lookup has a
    // directory.
    CachedListing none;
    none.folder = folded(*lookup.dir);
    return none;
}

bool any_children(const CachedListing& listed) {
    return !listed.listing.open.empty() || !listed.listing.closed.empty();
}

// Lists afresh each time, as when no change watch can keep the listings.
CachedListing list_uncached(const storage::Storage& topics, const storage::TopicPath& path,
                            const fs::path* subtopic_dir) {
    CachedListing fresh;
    fresh.listing = storage::list_topic_children(topics, path);
    if (const auto dir = subtopic_folder(topics, path, subtopic_dir)) fresh.folder = folded(*dir);
    fresh.recorded_modified = recorded_times(topics, fresh.listing);
    return fresh;
}

// Asks the parent's kept listing first and searches from the root just when that listing cannot
// tell.
CachedListing list_kept(RowCache& cache, const storage::Storage& topics, const storage::TopicPath& path,
                        const fs::path* subtopic_dir) {
    const storage::ChildLookup* known = listed_lookup(cache, path);
    if (known != nullptr && known->dir) return list_looked_up(topics, path, *known);
    // A known topic without a directory is an answer too, so no search follows.
    const auto dir = known != nullptr ? std::nullopt : storage::topic_children_dir(topics.root, path);
    if (dir) return list_children(topics, path, *dir);
    // A topic no lookup finds has no children.
    CachedListing none;
    // With the hint's folder noted, a later change there drops this empty listing. Without it the
    // folder stays empty and matches no change in forget_topics_around.
    if (subtopic_dir != nullptr) none.folder = folded(*subtopic_dir);
    return none;
}

}  // namespace

// The returned reference lasts until this entry is overwritten or dropped. Adding other topics
// does not disturb it, because a std::map keeps its elements in place.
const storage::TopicChildren& cached_topic_children(RowCache& cache, const storage::Storage& topics,
                                                    const storage::TopicPath& path,
                                                    const fs::path* subtopic_dir) {
    bind_root(cache, topics.root);
    auto it = cache.children.find(path);
    if (it != cache.children.end() && cache.enabled) return it->second.listing;
    CachedListing fresh = cache.enabled ? list_kept(cache, topics, path, subtopic_dir)
                                        : list_uncached(topics, path, subtopic_dir);
    // An entry found at this point means the cache is off, as a kept one was returned above. It is
    // overwritten in place, so a reference from an earlier call now shows the new listing.
    if (it != cache.children.end()) {
        it->second = std::move(fresh);
        return it->second.listing;
    }
    return cache.children.emplace(path, std::move(fresh)).first->second.listing;
}

TopicFacts cached_topic_facts(RowCache& cache, const storage::Storage& topics, const storage::TopicPath& path,
                              const fs::path* subtopic_dir) {
    bind_root(cache, topics.root);
    CachedFacts fresh;
    std::optional<fs::path> dir;
    if (cache.enabled) {
        if (auto it = cache.facts.find(path); it != cache.facts.end()) return it->second.facts;
        // The topic's own listing answers whether it has children, and is
        // kept for its rows: each folder is listed once.
        const storage::ChildLookup* known = listed_lookup(cache, path);
        auto own = cache.children.find(path);
        if (own == cache.children.end() && known != nullptr && known->dir) {
            // The new entry does not move the parent's, so the known pointer stays valid for the
            // steps below.
            own = cache.children.emplace(path, list_looked_up(topics, path, *known)).first;
        }
        // When the parent's listing knows the topic but has no directory for it, neither branch
        // runs and has_children stays false.
        if (own != cache.children.end()) {
            fresh.facts.has_children = any_children(own->second);
        } else if (known == nullptr) {
            fresh.facts.has_children = storage::topic_has_children(topics.root, path);
        }
        if (subtopic_dir != nullptr) {
            dir = *subtopic_dir;
        } else if (known != nullptr) {
            dir = known->dir;
        } else {
            dir = storage::topic_children_dir(topics.root, path);
        }
    } else {
        fresh.facts.has_children = storage::topic_has_children(topics.root, path);
        dir = subtopic_folder(topics, path, subtopic_dir);
    }
    // The folder is noted even for a topic without children, so that a change there drops these
    // facts. Whether it is a link is read just for topics with children, which spares a disk
    // access for the others.
    if (dir) {
        fresh.folder = folded(*dir);
        if (fresh.facts.has_children) {
            const auto attributes = sys::attributes(*dir);
            fresh.facts.folder_is_link = attributes && attributes->link;
        }
    }
    if (cache.enabled) cache.facts[path] = fresh;
    return fresh.facts;
}

// The reference is good until the diary listing is dropped or, with the cache off, until the next
// call.
const std::vector<storage::DiaryYear>& cached_diary_tree(RowCache& cache, const storage::Storage& diary) {
    bind_root(cache, diary.root);
    if (!cache.diary || !cache.enabled) cache.diary = storage::diary_tree(diary.root);
    return *cache.diary;
}

// Facts are partly drawn from the listings, so both go together. The generation rises even if
// nothing was kept.
void forget_topic_listings(RowCache& cache) {
    cache.children.clear();
    cache.facts.clear();
    ++cache.topics_generation;
}

void forget_diary_listing(RowCache& cache) {
    cache.diary.reset();
    ++cache.diary_generation;
}

// For A/B this drops A, A/B and A/B/C but keeps A/D; for a top-level topic the parent is the
// root's empty path. The path must not refer to a key inside the cache, since the erasing would
// destroy it halfway.
void forget_topic(RowCache& cache, const storage::TopicPath& path) {
    const storage::TopicPath parent = storage::parent_topic_path(path);
    const auto touched = [&](const storage::TopicPath& p) {
        return p == parent || storage::topic_path_starts_with(p, path);
    };
    erase_where(cache.children, [&](const auto& item) { return touched(item.first); });
    erase_where(cache.facts, [&](const auto& item) { return touched(item.first); });
    ++cache.topics_generation;
}

void forget_topics_around(RowCache& cache, const fs::path& changed) {
    const std::wstring at = folded(changed);
    // Both maps have to be swept, so the two calls are not joined in one condition, where the
    // second could be skipped. The generation stays put when nothing matched, which saves
    // rebuilding the rows.
    const bool a =
        erase_where(cache.children, [&](const auto& item) { return related(at, item.second.folder); });
    const bool b =
        erase_where(cache.facts, [&](const auto& item) { return related(at, item.second.folder); });
    if (a || b) ++cache.topics_generation;
}

void recheck_topic_times(RowCache& cache, const storage::Storage& topics) {
    std::vector<storage::TopicPath> stale;
    (void)storage::meta::meta_update(topics, [&](storage::meta::MetaEntries& entries) {
        for (const auto& [path, cached] : cache.children) {
            std::size_t i = 0;
            bool same = true;
            for (const auto* list : {&cached.listing.open, &cached.listing.closed}) {
                for (const storage::TopicEntry& e : *list) {
                    const auto it = entries.find(storage::meta::meta_key(topics.root, e.file));
                    const storage::meta::MetaEntry* meta = it == entries.end() ? nullptr : &it->second;
                    const bool recorded = meta != nullptr && meta->modified.has_value();
                    // Without a metadata entry the topic counts as unchanged here just if its
                    // listing showed no closing time either.
                    const bool closed_same =
                        meta != nullptr ? same_time(meta->closed, e.closed_at) : !e.closed_at;
                    // A listing is stale if a time is now recorded that was not before, or the
                    // reverse, or if the recorded time or the closing time differs. A time taken
                    // from the file is not compared, as meta.txt does not hold it.
                    if (recorded != cached.recorded_modified[i] ||
                        (recorded && !same_time(meta->modified, e.modified)) || !closed_same) {
                        same = false;
                    }
                    ++i;
                }
            }
            if (!same) stale.push_back(path);
        }
        return false;
    });
    // Erasing waits until the walk over the map is over, since it would invalidate the loop's
    // iterator. The facts stay, because times do not alter whether a topic has children.
    for (const auto& path : stale) cache.children.erase(path);
    if (!stale.empty()) ++cache.topics_generation;
}

void diary_entry_changed(RowCache& cache, const fs::path& changed, bool removed) {
    if (!cache.diary) return;
    const fs::path name = changed.filename();
    // The temporary file of a save never is a day.
    if (sys::fold_case(name.extension().native()) == sys::fold_case(L".tmp")) return;
    if (!removed && storage::is_diary_file_name(base::utf8::from_path(name))) {
        const auto date = storage::parse_diary_date(base::utf8::from_path(name.stem()));
        const std::wstring at = folded(changed);
        for (const auto& year : *cache.diary) {
            for (const auto& month : year.months) {
                for (const auto& day : month.days) {
                    // Both date and full path must match a listed day. Rewriting that day's file
                    // ends here, while a new day, or the same file name in another folder, goes on
                    // to drop the listing.
                    if (date && day.date == *date && folded(day.path) == at) return;
                }
            }
        }
    }
    // Reached by removals, by names that are no diary file, such as folders, and by days not yet
    // listed.
    forget_diary_listing(cache);
}

}  // namespace ui::nav
