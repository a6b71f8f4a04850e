#pragma once
// One search over a list of documents, reading each through a callback so
// that the run itself needs no file system.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "search_all/search_hit.h"
#include "storage/doc_id.h"

namespace search_all {

struct SearchTarget {
    storage::DocId doc;
    std::filesystem::path path;
};

struct SearchRun {
    std::vector<SearchHit> hits;
    std::uint64_t docs_scanned = 0;
    std::uint64_t unreadable = 0;
    bool truncated = false;
};

// Reads the whole file into `out` (any bytes); an error when it cannot.
using ReadFile = std::function<std::error_code(const std::filesystem::path& path, std::string& out)>;

// Every target in order, each read in full; a file that cannot be read or
// is not UTF-8 counts as unreadable. A blank query reads nothing. The run
// stops at the 500th hit.
[[nodiscard]] SearchRun search_documents(const std::vector<SearchTarget>& targets, std::string_view query,
                                         const ReadFile& read);

// Replaces the results of the last run (all but `query`) with `run`.
void store_run(SearchAllState& state, SearchRun run, std::string_view query);

}  // namespace search_all
