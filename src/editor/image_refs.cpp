/*
 * Finds image references through three sorted lists of byte offsets, so that an edit rescans only
 * the bytes around it and merely shifts the later offsets. A rebuild or on_replace brings the
 * lists in step with the text, and scan_image_refs then hops between them by binary search. The
 * lists hold no text of their own, so a scan needs the same text that was last indexed.
 */
#include "editor/image_refs.h"

#include <algorithm>
#include <unordered_set>

#include "base/utf8.h"

namespace editor {

namespace {

// Looks for "![" from bang_from, which may lie before `from`, and for the other marks only in
// [from, to). The '[' is read from the whole text, so a '!' in the window's last byte is found
// even when its '[' lies just outside.
void collect(std::string_view text, std::size_t from, std::size_t to, std::size_t bang_from,
             std::vector<std::size_t>& bangs, std::vector<std::size_t>& closes,
             std::vector<std::size_t>& parens) {
    for (std::size_t i = bang_from; i < to; ++i) {
        if (text[i] == '!' && i + 1 < text.size() && text[i + 1] == '[') bangs.push_back(i);
        if (i < from) continue;
        if (text[i] == ']') closes.push_back(i);
        if (text[i] == ')') parens.push_back(i);
    }
}

// Drops the entries in [lo, hi), shifts those at or after hi by the change
// and puts `fresh` (already in order, all in the changed window) in the gap.
void splice(std::vector<std::size_t>& v, std::size_t lo, std::size_t hi, std::size_t old_end,
            std::size_t new_end, const std::vector<std::size_t>& fresh) {
    const auto first = std::lower_bound(v.begin(), v.end(), lo);
    const auto last = std::lower_bound(first, v.end(), hi);
    // These entries are at or after hi, which the callers set to old_end, so the subtraction
    // cannot go below zero. When bytes 4 to 6 become 4 to 9, an offset of 10 moves to 10 - 6 + 9 =
    // 13.
    for (auto it = last; it != v.end(); ++it) *it = *it - old_end + new_end;
    const auto at = v.erase(first, last);
    v.insert(at, fresh.begin(), fresh.end());
}

std::size_t first_at_or_after(const std::vector<std::size_t>& v, std::size_t pos) {
    const auto it = std::lower_bound(v.begin(), v.end(), pos);
    return it == v.end() ? std::string_view::npos : *it;
}

}  // namespace

void ImageRefIndex::rebuild(std::string_view text) {
    bangs.clear();
    closes.clear();
    parens.clear();
    collect(text, 0, text.size(), 0, bangs, closes, parens);
    size = text.size();
}

void ImageRefIndex::on_replace(std::string_view text, std::size_t start, std::size_t old_end,
                               std::size_t new_end) {
    // An index never built, or one whose size plus the change does not match the text, holds
    // offsets that shifting cannot correct.
    if (size == std::string_view::npos || size - (old_end - start) + (new_end - start) != text.size()) {
        rebuild(text);
        return;
    }
    size = text.size();
    // A "![" depends on its own byte and the next one, so the byte before the
    // change is looked at again too.
    const std::size_t bang_lo = start == 0 ? 0 : start - 1;
    std::vector<std::size_t> fresh_bangs, fresh_closes, fresh_parens;
    collect(text, start, new_end, bang_lo, fresh_bangs, fresh_closes, fresh_parens);
    // Drops from bang_lo, the same place the search began; otherwise a "![" starting just before
    // the change would be listed twice.
    splice(bangs, bang_lo, old_end, old_end, new_end, fresh_bangs);
    splice(closes, start, old_end, old_end, new_end, fresh_closes);
    splice(parens, start, old_end, old_end, new_end, fresh_parens);
}

std::vector<std::string_view> scan_image_refs(const ImageRefIndex& index, std::string_view text) {
    std::vector<std::string_view> out;
    constexpr auto npos = std::string_view::npos;
    std::size_t q = 0;
    while (true) {
        const std::size_t bang = first_at_or_after(index.bangs, q);
        if (bang == npos) break;
        const std::size_t close = first_at_or_after(index.closes, bang + 2);
        // The search only moves forward, so no later "![" could find a "]" either; the same holds
        // for the missing ")" below.
        if (close == npos) break;
        if (close + 1 >= text.size() || text[close + 1] != '(') {
            q = bang + 2;
            continue;
        }
        const std::size_t paren = first_at_or_after(index.parens, close + 2);
        if (paren == npos) break;
        // Empty parentheses are no reference; the search goes on right behind this "![".
        if (paren == close + 2) {
            q = bang + 2;
            continue;
        }
        // In "![a](b.png)" the offsets are bang 0, close 3 and paren 10, so the target is bytes 5
        // to 10 and the search resumes at 11. A target of blanks alone is left out, but its bytes
        // are still passed over.
        const std::string_view target = base::utf8::trim(text.substr(close + 2, paren - close - 2));
        if (!target.empty()) out.push_back(target);
        q = paren + 1;
    }
    return out;
}

std::vector<std::string> image_refs_of(std::string_view text) {
    ImageRefIndex index;
    index.rebuild(text);
    std::vector<std::string> out;
    // Holds views into `text`, which lasts for the whole call; the result gets copies and does not
    // depend on it.
    std::unordered_set<std::string_view> seen;
    for (const std::string_view ref : scan_image_refs(index, text)) {
        if (seen.insert(ref).second) out.emplace_back(ref);
    }
    return out;
}

}  // namespace editor
