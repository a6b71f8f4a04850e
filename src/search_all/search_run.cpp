/*
 * Runs one query over the targets, gathering hits and counters in a SearchRun that store_run then
 * moves into the longer-lived state.
 */
#include "search_all/search_run.h"

#include "search_all/search_text.h"

namespace search_all {

SearchRun search_documents(const std::vector<SearchTarget>& targets, std::string_view query,
                           const ReadFile& read) {
    SearchRun run;
    const std::string key = search_key(query);
    if (key.empty()) return run;
    // Both buffers live outside the loop so that their capacity can be reused from one document to
    // the next.
    std::string bytes;
    std::string lowered;
    for (const SearchTarget& target : targets) {
        bytes.clear();
        if (read(target.path, bytes)) {
            ++run.unreadable;
            continue;
        }
        const TextOutcome outcome = search_text(bytes, key, target.doc, run.hits, lowered);
        // Invalid text is rejected before any hit is added, so such a document leaves no partial
        // results in `run.hits`.
        if (outcome == TextOutcome::NotUtf8) {
            ++run.unreadable;
            continue;
        }
        ++run.docs_scanned;
        // The document that reached the limit is already counted as scanned.
        if (outcome == TextOutcome::HitLimit) {
            run.truncated = true;
            break;
        }
    }
    return run;
}

void store_run(SearchAllState& state, SearchRun run, std::string_view query) {
    state.hits = std::move(run.hits);
    // An index into the old list means nothing in the new one.
    state.current = 0;
    state.docs_scanned = run.docs_scanned;
    state.unreadable = run.unreadable;
    state.truncated = run.truncated;
    state.searched = true;
    state.last_query = std::string(query);
}

}  // namespace search_all
