/*
 * Formats hits and search totals as text in the current language, leaving the state unchanged.
 * List rows are built on hit_label, while the counter and the status line read the totals.
 */
#include "search_all/rows.h"

#include <algorithm>

#include "base/datetime.h"
#include "i18n/texts.h"
#include "storage/topics/topic_path_ops.h"

namespace search_all {

using i18n::i18n_format;
using i18n::text;
using i18n::TextId;

std::string hit_label(const storage::DocId& doc) {
    if (const auto* day = doc.as_diary())
        return i18n_format(text(TextId::SearchHitDiary), {base::datetime::format_date(day->date)});
    if (const auto* topic = doc.as_topic()) return storage::display_topic_path(topic->path);
    // A document that is neither diary nor topic has to be a memo here, since as_memo() is
    // dereferenced directly.
    return i18n_format(text(TextId::SearchHitMemo), {doc.as_memo()->name});
}

std::string hit_row(const SearchHit& hit) {
    return i18n_format(text(TextId::SearchHitLine),
                       {hit_label(hit.doc), static_cast<unsigned long long>(hit.line + 1), hit.snippet});
}

std::string hit_counter(const SearchAllState& state) {
    const std::uint64_t n = state.hits.size();
    if (n == 0) return "0";
    // Clamps a position past the end: with 3 hits, current 0 gives "1/3" and current 7 gives
    // "3/3". The early return for no hits keeps n - 1 from wrapping.
    const std::uint64_t current = std::min<std::uint64_t>(state.current, n - 1) + 1;
    return std::to_string(current) + "/" + std::to_string(n);
}

std::string search_status(const SearchAllState& state) {
    if (!state.searched) return {};
    const auto n = static_cast<unsigned long long>(state.hits.size());
    std::string out =
        i18n_format(text(TextId::ScannedSummary), {static_cast<unsigned long long>(state.docs_scanned), n});
    // The optional parts are appended without a separator, so any spacing must come from the texts
    // themselves; only the no-match text gets a space here.
    if (state.unreadable > 0)
        out +=
            i18n_format(text(TextId::UnreadableCount), {static_cast<unsigned long long>(state.unreadable)});
    if (state.truncated)
        out += i18n_format(text(TextId::TooManyResults), {static_cast<unsigned long long>(kMaxHits)});
    if (n == 0) {
        out += ' ';
        out += text(TextId::NoMatches);
    }
    return out;
}

}  // namespace search_all
