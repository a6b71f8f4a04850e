/*
 * Finds a lowercased key in a document, records the matches as hits, and maps a hit's line and
 * column back to a character range. search_text lowercases the whole document, searches that copy
 * and cuts the snippets from the original, so both must advance over the same lines in step. Keys
 * should come from search_key, which applies the same lowercase mapping. The caller's hit list is
 * shared between documents, which is how the overall limit takes effect.
 */
#include "search_all/search_text.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "base/utf8.h"
#include "search_all/lower_case.h"

namespace search_all {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Holds only views of the key, in `key_` and in the searcher's iterators, so the key's characters
// must outlive it.
class Finder {
public:
    explicit Finder(std::string_view key) : key_(key), searcher_(key.begin(), key.end()) {}

    // The first occurrence at or after `from`, or the text's size.
    [[nodiscard]] std::size_t find(std::string_view text, std::size_t from) const {
        // With a one-byte key the searcher could never skip more than one byte at a time, so
        // memchr does the scan.
        if (key_.size() == 1) {
            const void* at = std::memchr(text.data() + from, key_[0], text.size() - from);
            return at == nullptr ? text.size()
                                 : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
        }
        const auto found = searcher_(text.begin() + static_cast<std::ptrdiff_t>(from), text.end());
        return static_cast<std::size_t>(found.first - text.begin());
    }

private:
    std::string_view key_;
    std::boyer_moore_horspool_searcher<std::string_view::const_iterator> searcher_;
};

std::size_t line_end(std::string_view text, std::size_t start) {
    const std::size_t lf = text.find('\n', start);
    return lf == std::string_view::npos ? text.size() : lf;
}

}  // namespace

std::string make_snippet(std::string_view line) {
    const std::string_view trimmed = base::utf8::trim(line);
    const std::size_t cut = base::utf8::byte_offset(trimmed, kSnippetChars);
    std::string out(trimmed.substr(0, cut));
    // The ellipsis comes on top of the kSnippetChars characters, and only when something was cut
    // off.
    if (cut < trimmed.size()) out += kEllipsis;
    return out;
}

std::string search_key(std::string_view query) { return to_lower(base::utf8::trim(query)); }

TextOutcome search_text(std::string_view text, std::string_view key, const storage::DocId& doc,
                        std::vector<SearchHit>& hits, std::string& lowered) {
    lowered.clear();
    // Checked before the key, so invalid text is reported as NotUtf8 even when the key could not
    // match.
    if (!append_lower(lowered, text)) return TextOutcome::NotUtf8;
    // Lines are split at LF, so no line can hold a key with one.
    if (key.empty() || key.find('\n') != std::string_view::npos) return TextOutcome::Searched;
    // The lowercase text has its LFs where the text has them (no mapping
    // makes or takes one, and a line's final sigma does not look past its
    // LF), so both are walked line by line together.
    const std::string_view low = lowered;
    const Finder finder(key);
    std::size_t low_start = 0;
    std::size_t text_start = 0;
    std::uint64_t line = 0;
    for (std::size_t found = 0; found < kMaxHitsPerDocument;) {
        const std::size_t at = finder.find(low, low_start);
        if (at == low.size()) break;
        // Steps over the lines between the last position and the match. Byte offsets differ
        // between the two texts, as U+0130 grows from two bytes to three, so `text_start` finds
        // its own LF each time.
        for (;;) {
            const void* lf = std::memchr(low.data() + low_start, '\n', at - low_start);
            if (lf == nullptr) break;
            low_start = static_cast<std::size_t>(static_cast<const char*>(lf) - low.data()) + 1;
            text_start = line_end(text, text_start) + 1;
            ++line;
        }
        const std::size_t low_end = line_end(low, at);
        const std::size_t text_end = line_end(text, text_start);
        const std::uint64_t column = base::utf8::length(low.substr(low_start, at - low_start));
        hits.push_back({make_snippet(text.substr(text_start, text_end - text_start)), doc, line, column});
        ++found;
        if (hits.size() >= kMaxHits) return TextOutcome::HitLimit;
        // The match was on the last line, so there is no LF to step past.
        if (low_end == low.size()) break;
        low_start = low_end + 1;
        text_start = text_end + 1;
        ++line;
    }
    return TextOutcome::Searched;
}

editor::CharRange hit_range(std::string_view text, std::uint64_t line, std::uint64_t column,
                            std::uint64_t query_chars) {
    std::size_t byte = 0;
    for (std::uint64_t i = 0; i < line; ++i) {
        const std::size_t lf = text.find('\n', byte);
        if (lf == std::string_view::npos) {
            byte = text.size();
            break;
        }
        byte = lf + 1;
    }
    const std::uint64_t length = base::utf8::length(text);
    const std::uint64_t line_start = base::utf8::length(text.substr(0, byte));
    const std::uint64_t line_len = base::utf8::length(text.substr(byte, line_end(text, byte) - byte));
    std::uint64_t start = line_start + std::min(column, line_len);
    // Capping `query_chars` at UINT64_MAX - start keeps the sum from wrapping; the outer min keeps
    // the range inside its line.
    std::uint64_t end = std::min(line_start + line_len, start + std::min(query_chars, UINT64_MAX - start));
    start = std::min(start, length);
    end = std::min(std::max(end, start), length);
    return {start, end};
}

}  // namespace search_all
