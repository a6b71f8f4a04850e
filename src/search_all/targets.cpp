/*
 * Joins the documents of the three stores into one list, diary first, then topics, then memos, and
 * hands that list to search_documents together with a function that reads whole files from disk.
 */
#include "search_all/targets.h"

#include "base/utf8.h"
#include "storage/diary.h"
#include "storage/memos.h"
#include "storage/topics/topic_tree.h"
#include "sys/fs.h"

namespace search_all {

std::vector<SearchTarget> search_targets(const SearchStores& stores) {
    std::vector<SearchTarget> targets;
    for (storage::DiaryDay& day : storage::list_diary_days(stores.diary.root))
        targets.push_back({storage::DocId::diary(day.date), std::move(day.path)});
    std::vector<std::pair<storage::TopicPath, std::filesystem::path>> topics;
    storage::list_all_topics(stores.topics, {}, topics);
    for (auto& [path, file] : topics)
        targets.push_back({storage::DocId::topic(std::move(path)), std::move(file)});
    for (storage::MemoEntry& memo : storage::list_memos(stores.memos)) {
        // The path is built while memo.name still holds the name, because the next line moves it
        // into the id.
        std::filesystem::path file = storage::memo_path(stores.memos.root, memo.name);
        targets.push_back({storage::DocId::memo(std::move(memo.name)), std::move(file)});
    }
    return targets;
}

SearchRun search_storage(const SearchStores& stores, std::string_view query) {
    // Only this test uses the trimmed form; the query is passed on as it came.
    if (base::utf8::trim(query).empty()) return {};
    return search_documents(search_targets(stores), query, &sys::read_whole_file);
}

}  // namespace search_all
