#pragma once
// The rows of the last paint, kept while nothing they were built from has
// changed: with 2,000 topics and 5,000 diary days building them takes
// longer than the whole rest of a paint. Typing in the open topic rebuilds
// only its outline. Pure.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/datetime.h"
#include "storage/doc_id.h"
#include "storage/nav/nav_state.h"
#include "ui/nav/outline_memo.h"
#include "ui/nav/row_cache.h"
#include "ui/nav/rows.h"

namespace ui::nav {

struct TopicRowsMemo {
    bool valid = false;
    std::filesystem::path root;
    std::uint64_t generation = 0;
    std::uint8_t language = 0;
    storage::NavState nav;
    bool topics_closed_expanded = false;
    std::optional<storage::DocId> open_doc;
    std::int32_t row_h = 0;
    std::int32_t small_row_h = 0;
    std::uint64_t cursor = 0;
    std::vector<NavRow> rows;
    std::vector<OutlinePlace> outlines;
    OutlineMemo outline;
};

struct DiaryRowsMemo {
    bool valid = false;
    std::uint64_t generation = 0;
    std::unordered_set<std::string> collapsed;
    std::optional<base::datetime::Date> open_day;
    std::int32_t row_h = 0;
    std::vector<NavRow> rows;
};

// The root row and the tree below it, as `build_topics_section_rows` gives them.
[[nodiscard]] const std::vector<NavRow>& memo_topic_rows(TopicRowsMemo& memo, TopicRowInputs in);
// The diary rows of the cache's diary listing, as `build_diary_rows` gives them.
[[nodiscard]] const std::vector<NavRow>& memo_diary_rows(DiaryRowsMemo& memo, RowCache& cache,
                                                         const storage::Storage& diary,
                                                         const storage::NavState& nav,
                                                         std::optional<base::datetime::Date> open_day,
                                                         std::int32_t row_h);

}  // namespace ui::nav
