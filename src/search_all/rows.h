#pragma once
// What the search-all dialog shows of the search state: the list rows, the
// hit counter and the status line, in the current language.

#include <string>

#include "search_all/search_hit.h"
#include "storage/doc_id.h"

namespace search_all {

// "Diary 2024-03-05", the topic's names joined with "/", or "Memo name".
[[nodiscard]] std::string hit_label(const storage::DocId& doc);
// "{label} · line {line + 1}    {snippet}"
[[nodiscard]] std::string hit_row(const SearchHit& hit);
// "{current + 1}/{hits}", or "0" without hits.
[[nodiscard]] std::string hit_counter(const SearchAllState& state);
// Empty before the first run; then the counts and what else the run met.
[[nodiscard]] std::string search_status(const SearchAllState& state);

}  // namespace search_all
