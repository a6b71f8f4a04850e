/*
 * Converts between character positions and byte offsets in UTF-8 text by counting the bytes that
 * are not continuation bytes. Positions does this over a borrowed text and a PositionCache: byte
 * and pos_of_byte walk from a near known point and save the pair they reach, and the line, slice
 * and character lookups build on them. The caches recognise a text by its byte size alone, so the
 * owner must report each change through on_replace, or a change that keeps the size goes
 * unnoticed.
 */
#include "editor/textpos.h"

#include <algorithm>
#include <cstring>

#include "base/utf8.h"

namespace editor {

namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::uint64_t count_chars(std::string_view text) {
    // Eight bytes at a time: a continuation byte has its top bit set and the
    // next one clear.
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t continuations = 0;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        // The shift brings each byte's second-highest bit under its top bit, and kHigh drops what
        // crossed into a neighbouring byte. In C3 A9, the bytes of "é", C3 has both bits set and
        // A9 just the top one, so one continuation is counted and one character remains.
        continuations += static_cast<std::uint64_t>(__builtin_popcountll(w & ~(w << 1) & kHigh));
        p += 8;
        n -= 8;
    }
    for (; n > 0; --n, ++p) continuations += is_continuation(*p) ? 1 : 0;
    return text.size() - continuations;
}

std::uint64_t count_line_feeds(std::string_view bytes) {
    // A byte-wide counter over blocks too short to overflow it lets the
    // compiler compare 16 bytes at a time.
    constexpr std::size_t kBlock = 240;
    std::uint64_t total = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
        const char* p = bytes.data() + at;
        const std::size_t n = std::min(kBlock, bytes.size() - at);
        std::uint8_t found = 0;
        for (std::size_t i = 0; i < n; ++i) found += p[i] == '\n';
        total += found;
    }
    return total;
}

std::uint64_t LineFeedCount::of(std::string_view text) {
    if (size != text.size()) {
        size = text.size();
        count = count_line_feeds(text);
    }
    return count;
}

void LineFeedCount::on_replace(std::uint64_t removed, std::uint64_t inserted, std::size_t old_size,
                               std::size_t new_size) {
    // A count that did not describe the old text cannot be adjusted; it becomes unknown and `of`
    // counts again.
    if (size != old_size) {
        size = std::string_view::npos;
        return;
    }
    count = count - removed + inserted;
    size = new_size;
}

void PositionCache::on_replace(std::size_t start, std::size_t old_end, std::size_t new_end,
                               std::uint64_t removed_chars, std::uint64_t inserted_chars) {
    if (size == std::string_view::npos) return;
    count = count - removed_chars + inserted_chars;
    size = size - (old_end - start) + (new_end - start);
    // A pair at or before the change stays, one at or after its old end shifts, and one inside
    // falls back to the start of the text. When the ASCII bytes [2, 5) shrink to one byte, a pair
    // at 8 moves to 6.
    if (byte <= start) return;
    if (byte >= old_end) {
        byte = byte - old_end + new_end;
        pos = pos - removed_chars + inserted_chars;
    } else {
        pos = 0;
        byte = 0;
    }
}

Positions::Positions(std::string_view text, PositionCache& cache) : text_(text), cache_(cache) {
    if (cache_.size != text_.size()) {
        cache_.size = text_.size();
        cache_.count = count_chars(text_);
        cache_.pos = 0;
        cache_.byte = 0;
    }
}

std::size_t Positions::byte(std::uint64_t p) {
    p = std::min(p, cache_.count);
    // Answered without a walk, and the cached pair stays where it was.
    if (p == cache_.count) return text_.size();
    // Start from the nearest known point: the start, the cache or the end.
    std::uint64_t from_pos = 0;
    std::size_t b = 0;
    // With 100 characters and the cache at 60, position 70 is 10 steps from the cache, and
    // position 95 is 5 steps back from the end.
    const std::uint64_t to_cache = p > cache_.pos ? p - cache_.pos : cache_.pos - p;
    if (to_cache < p) from_pos = cache_.pos, b = cache_.byte;
    if (cache_.count - p < std::min(p, to_cache)) from_pos = cache_.count, b = text_.size();
    if (from_pos <= p) {
        for (std::uint64_t k = p - from_pos; k > 0; --k) {
            ++b;
            while (b < text_.size() && is_continuation(text_[b])) ++b;
        }
    } else {
        for (std::uint64_t k = from_pos - p; k > 0; --k) {
            --b;
            while (b > 0 && is_continuation(text_[b])) --b;
        }
    }
    cache_.pos = p;
    cache_.byte = b;
    return b;
}

std::uint64_t Positions::pos_of_byte(std::size_t b) {
    b = std::min(b, text_.size());
    std::uint64_t p;
    if (b >= cache_.byte) {
        p = cache_.pos + count_chars(text_.substr(cache_.byte, b - cache_.byte));
    } else if (b < cache_.byte - b) {
        // Below half the cached offset, counting from the start reads fewer bytes. With the cache
        // at byte 100, offset 30 counts 30 bytes from the start, while offset 80 subtracts the 20
        // bytes in between.
        p = count_chars(text_.substr(0, b));
    } else {
        p = cache_.pos - count_chars(text_.substr(b, cache_.byte - b));
    }
    cache_.pos = p;
    cache_.byte = b;
    return p;
}

char32_t Positions::at(std::uint64_t p) {
    if (p >= cache_.count) return kNoChar;
    std::size_t b = byte(p);
    return base::utf8::decode(text_, b);
}

std::string_view Positions::slice(std::uint64_t a, std::uint64_t b) {
    // The result views the text and is empty when `b` is not after `a`.
    const std::size_t from = byte(a);
    const std::size_t to = byte(std::max(a, b));
    return text_.substr(from, to - from);
}

std::uint64_t Positions::line_start(std::uint64_t p) {
    p = std::min(p, cache_.count);
    const std::size_t b = byte(p);
    if (b == 0) return 0;
    // Searching from b - 1 leaves out an LF at p itself, which ends p's own line. In "ab\ncd",
    // position 4 finds the LF at 2 and gives 4 - 1 = 3.
    const std::size_t lf = text_.rfind('\n', b - 1);
    if (lf == std::string_view::npos) return p - count_chars(text_.substr(0, b));
    return p - count_chars(text_.substr(lf + 1, b - lf - 1));
}

std::uint64_t Positions::line_end(std::uint64_t p) {
    p = std::min(p, cache_.count);
    const std::size_t b = byte(p);
    const std::size_t lf = text_.find('\n', b);
    if (lf == std::string_view::npos) return cache_.count;
    // On a line that ends in CR LF the result stands after the CR.
    return p + count_chars(text_.substr(b, lf - b));
}

bool Positions::inside_cr_lf(std::uint64_t p) {
    if (p == 0 || p >= cache_.count) return false;
    const std::size_t b = byte(p);
    return text_[b] == '\n' && b > 0 && text_[b - 1] == '\r';
}

std::uint64_t char_count(std::string_view text) { return count_chars(text); }

std::size_t byte_offset(std::string_view text, std::uint64_t p) {
    // The empty cache makes the constructor count the whole text, so repeated lookups are cheaper
    // through a Positions with a kept cache.
    PositionCache cache;
    return Positions(text, cache).byte(p);
}

char32_t char_at(std::string_view text, std::uint64_t p) {
    PositionCache cache;
    return Positions(text, cache).at(p);
}

std::uint64_t line_start(std::string_view text, std::uint64_t p) {
    PositionCache cache;
    return Positions(text, cache).line_start(p);
}

std::uint64_t line_end(std::string_view text, std::uint64_t p) {
    PositionCache cache;
    return Positions(text, cache).line_end(p);
}

std::string char_slice(std::string_view text, std::uint64_t a, std::uint64_t b) {
    PositionCache cache;
    return std::string(Positions(text, cache).slice(a, b));
}

std::string insert_at_char(std::string_view text, std::uint64_t p, std::string_view s) {
    // A position past the end is clamped, so `s` is then appended.
    const std::size_t b = byte_offset(text, p);
    std::string out;
    out.reserve(text.size() + s.size());
    out.append(text.substr(0, b)).append(s).append(text.substr(b));
    return out;
}

}  // namespace editor
