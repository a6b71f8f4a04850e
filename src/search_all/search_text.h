#pragma once
// Matching one document's text and placing a hit in the editor's text.
// Positions are counted in characters (Unicode scalar values).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/search_state.h"
#include "search_all/search_hit.h"

namespace search_all {

// The line trimmed of white space, its first 120 characters, and "…" when
// the trimmed line is longer.
[[nodiscard]] std::string make_snippet(std::string_view line);

// The query as lines are compared with it: trimmed, then lowercased.
[[nodiscard]] std::string search_key(std::string_view query);

enum class TextOutcome : std::uint8_t { Searched, NotUtf8, HitLimit };

// Appends a hit for each line of `text` whose lowercase form holds `key`
// (non-empty, from search_key): at most 20 for the document, and none past
// kMaxHits in `hits` (HitLimit once it is reached). `lowered` is scratch
// space kept between documents. A text that is not UTF-8 adds nothing.
[[nodiscard]] TextOutcome search_text(std::string_view text, std::string_view key, const storage::DocId& doc,
                                      std::vector<SearchHit>& hits, std::string& lowered);

// Where a hit at (`line`, `column`) with a query of `query_chars` characters
// lies in `text`, which may have changed since the search: clamped to the
// line's end and to the end of the text.
[[nodiscard]] editor::CharRange hit_range(std::string_view text, std::uint64_t line, std::uint64_t column,
                                          std::uint64_t query_chars);

}  // namespace search_all
