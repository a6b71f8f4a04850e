#pragma once
// What the find bar and the search-all dialog mark in the open document,
// apart from the text itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editor {

struct CharRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    friend bool operator==(const CharRange&, const CharRange&) = default;
};

struct SearchState {
    std::string find_query;  // empty: no search
    std::string replacement;
    std::vector<CharRange> matches;  // in text order, never overlapping
    std::uint64_t current_match = 0;
    bool find_open = false;  // matches are computed only while the find bar is active
    // The search-all hit to mark; every commit and caret move clears it.
    std::optional<CharRange> hit_highlight;
};

}  // namespace editor
