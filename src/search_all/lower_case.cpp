#include "search_all/lower_case.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/utf8.h"
#include "search_all/lower_case_tables.h"

namespace search_all {

namespace {

using tables::CodeRange;

constexpr char32_t kCapitalSigma = 0x3A3;
constexpr char32_t kDottedCapitalI = 0x130;

bool in_ranges(const CodeRange* ranges, std::size_t count, char32_t c) {
    const CodeRange* end = ranges + count;
    const CodeRange* it =
        std::upper_bound(ranges, end, c, [](char32_t v, const CodeRange& r) { return v < r.first; });
    return it != ranges && c <= (it - 1)->last;
}

bool is_cased(char32_t c) { return in_ranges(tables::kCased, tables::kCasedCount, c); }
bool is_case_ignorable(char32_t c) {
    return in_ranges(tables::kCaseIgnorable, tables::kCaseIgnorableCount, c);
}

bool in_mapped_block(char32_t c) {
    const auto block = static_cast<std::uint16_t>(c >> 8);
    const std::uint16_t* end = tables::kMappedBlocks + tables::kMappedBlockCount;
    return std::binary_search(tables::kMappedBlocks, end, block);
}

char32_t simple_lower(char32_t c) {
    const tables::LowerRun* runs = tables::kLowerRuns;
    const tables::LowerRun* end = runs + tables::kLowerRunCount;
    const auto* it =
        std::upper_bound(runs, end, c, [](char32_t v, const tables::LowerRun& r) { return v < r.first; });
    if (it == runs) return c;
    const tables::LowerRun& run = *(it - 1);
    const char32_t offset = c - run.first;
    if (offset % run.stride != 0 || offset / run.stride >= run.count) return c;
    return static_cast<char32_t>(static_cast<std::int64_t>(c) + run.delta);
}

// The scalar value ending right before byte `pos`, moving `pos` to its start.
char32_t decode_before(std::string_view text, std::size_t& pos) {
    std::size_t start = pos - 1;
    while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t at = start;
    const char32_t c = base::utf8::decode(text, at);
    if (at != pos) {
        pos -= 1;  // a stray continuation byte counts as one character
        return base::utf8::kReplacement;
    }
    pos = start;
    return c;
}

// Final_Sigma: a cased letter before the sigma and none after it, with
// case-ignorable characters skipped on both sides.
bool is_final_sigma(std::string_view text, std::size_t start, std::size_t end) {
    bool cased_before = false;
    for (std::size_t pos = start; pos > 0;) {
        const char32_t c = decode_before(text, pos);
        if (is_case_ignorable(c)) continue;
        cased_before = is_cased(c);
        break;
    }
    if (!cased_before) return false;
    for (std::size_t pos = end; pos < text.size();) {
        const char32_t c = base::utf8::decode(text, pos);
        if (is_case_ignorable(c)) continue;
        return !is_cased(c);
    }
    return true;
}

// Eight ASCII bytes at a time: 0x20 added to each of 'A' to 'Z'.
std::uint64_t lower_ascii_word(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t at_least_a = w + kOnes * (0x80 - 'A');
    const std::uint64_t above_z = w + kOnes * (0x7F - 'Z');
    const std::uint64_t upper = at_least_a & ~above_z & (kOnes * 0x80);
    return w | (upper >> 2);
}

// Lead bytes 0xE0 to 0xEF of three-byte characters none of whose 16
// blocks of 256 has a mapping: such a character is copied as it is. Most
// CJK text is in these (U+3000 to U+9FFF, Hangul), and it is most of what
// a Chinese note holds besides ASCII.
std::uint16_t unmapped_three_byte_leads() {
    std::uint16_t leads = 0;
    for (unsigned lead = 0; lead < 16; ++lead) {
        bool mapped = false;
        for (unsigned block = lead << 4; block < ((lead + 1) << 4); ++block)
            mapped = mapped || in_mapped_block(static_cast<char32_t>(block << 8));
        // 0xE0 and 0xED hold overlong forms and surrogates: always decoded.
        if (!mapped && lead != 0 && lead != 0xD) leads = static_cast<std::uint16_t>(leads | (1u << lead));
    }
    return leads;
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

bool append_lower(std::string& out, std::string_view text) {
    static const std::uint16_t kUnmappedLeads = unmapped_three_byte_leads();
    // Written in place: room for the rest of the text is kept at every step
    // (only a character that is decoded can grow, U+0130 or U+023A for one),
    // and what is left over is cut off at the end.
    out.resize(out.size() + text.size() + 16);
    char* dst = out.data() + (out.size() - text.size() - 16);
    const char* const src = text.data();
    const std::size_t size = text.size();
    bool valid = true;
    std::size_t pos = 0;
    std::string scratch;
    while (pos < size) {
        if (pos + 8 <= size) {
            std::uint64_t w;
            std::memcpy(&w, src + pos, 8);
            if ((w & 0x8080808080808080ULL) == 0) {
                w = lower_ascii_word(w);
                std::memcpy(dst, &w, 8);
                dst += 8;
                pos += 8;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(src[pos]);
        if (b < 0x80) {
            *dst++ = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
            ++pos;
            continue;
        }
        if ((b >> 4) == 0xE && (kUnmappedLeads >> (b & 0xF) & 1) != 0 && pos + 3 <= size &&
            is_continuation(static_cast<unsigned char>(src[pos + 1])) &&
            is_continuation(static_cast<unsigned char>(src[pos + 2]))) {
            std::memcpy(dst, src + pos, 3);
            dst += 3;
            pos += 3;
            continue;
        }
        const std::size_t start = pos;
        const char32_t c = base::utf8::decode(text, pos);
        std::string_view lowered = text.substr(start, pos - start);
        if (c == base::utf8::kReplacement && lowered != "\xEF\xBF\xBD") {
            valid = false;
            lowered = text.substr(start, 1);
        } else if (c == kDottedCapitalI) {
            lowered = "i\xCC\x87";
        } else if (c == kCapitalSigma) {
            lowered = is_final_sigma(text, start, pos) ? "\xCF\x82" : "\xCF\x83";
        } else if (in_mapped_block(c)) {
            scratch.clear();
            base::utf8::append(scratch, simple_lower(c));
            lowered = scratch;
        }
        const std::size_t at = static_cast<std::size_t>(dst - out.data());
        if (at + lowered.size() + (size - pos) > out.size()) {
            out.resize(at + lowered.size() + (size - pos) + size / 8 + 16);
            dst = out.data() + at;
        }
        std::memcpy(dst, lowered.data(), lowered.size());
        dst += lowered.size();
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return valid;
}

std::string to_lower(std::string_view text) {
    std::string out;
    (void)append_lower(out, text);
    return out;
}

}  // namespace search_all
