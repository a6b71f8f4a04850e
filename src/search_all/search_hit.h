#pragma once
// A search-all result and the search state that outlives the dialog.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/doc_id.h"

namespace search_all {

inline constexpr std::size_t kMaxHits = 500;
inline constexpr std::size_t kMaxHitsPerDocument = 20;
inline constexpr std::size_t kSnippetChars = 120;

struct SearchHit {
    std::string snippet;  // the trimmed line, cut to 120 characters with "…"
    storage::DocId doc;
    std::uint64_t line = 0;    // 0-based, lines split at LF
    std::uint64_t column = 0;  // characters before the match in the lowercased line
};

struct SearchAllState {
    std::string query;       // the query field's text, kept while the dialog is closed
    std::string last_query;  // `query` of the last run, untrimmed
    std::vector<SearchHit> hits;
    std::uint64_t current = 0;
    std::uint64_t docs_scanned = 0;
    std::uint64_t unreadable = 0;
    bool truncated = false;
    bool searched = false;
};

}  // namespace search_all
