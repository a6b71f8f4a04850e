#pragma once
// The documents of a storage folder in the order search all reads them, and
// the search over them as they are on disk.

#include <string_view>
#include <vector>

#include "search_all/search_run.h"
#include "storage/storage.h"

namespace search_all {

struct SearchStores {
    const storage::Storage& diary;
    const storage::Storage& topics;
    const storage::Storage& memos;
};

// Every diary day, newest first (also while the diary is hidden); every
// topic depth first, open subtopics before closed ones; every memo in the
// memo list's order.
[[nodiscard]] std::vector<SearchTarget> search_targets(const SearchStores& stores);

// search_documents over search_targets, read from their files. A blank
// query lists and reads nothing.
[[nodiscard]] SearchRun search_storage(const SearchStores& stores, std::string_view query);

}  // namespace search_all
