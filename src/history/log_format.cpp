/*
 * Turns record headers into text lines and back, and decides from index entries alone whether a
 * snapshot is worth recording and which ones survive a compaction. The same entry cost feeds both
 * the check that calls for a compaction and the selection that follows it. Arithmetic on lengths
 * and times saturates, so absurd values from a log land at an extreme instead of wrapping round to
 * a plausible one.
 */
#include "history/log_format.h"

#include <charconv>
#include <limits>
#include <unordered_map>

#include "base/utf8.h"

namespace history {

namespace {

std::string_view trim_end(std::string_view text) {
    std::size_t end = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = base::utf8::decode(text, pos);
        // `decode` has already moved `pos` past the character, so `end` lands just after the last
        // one that is not white space.
        if (!base::utf8::is_white_space(c)) end = pos;
    }
    return text.substr(0, end);
}

template <class T>
std::optional<T> parse_number(std::string_view field, int base, bool allow_minus) {
    bool plus = false;
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
        plus = true;
    }
    // Accepts one leading plus: "+5" gives 5, while "++5", "+-5" and a lone "+" are refused.
    if (field.empty() || field.front() == '+') return std::nullopt;
    if (field.front() == '-' && (plus || !allow_minus)) return std::nullopt;
    T value{};
    const char* first = field.data();
    const char* last = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, base);
    // The whole field must be digits: "12x" stops short of the end and is refused, as is a number
    // too large for T.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out)) {
        // Subtracting a negative can only overflow upwards, a positive only downwards.
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return out;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return std::numeric_limits<std::uint64_t>::max();
    return out;
}

}  // namespace

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Without the cast a byte above 0x7F would be sign-extended where char is signed, and the
        // hash would no longer match those already in logs.
        value ^= static_cast<unsigned char>(c);
        value *= 0x100000001b3ULL;
    }
    return value;
}

std::string format_header_line(const RecordHeader& header) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hash(16, '0');
    // Fills the digits from the right, lowest four bits first, so the zeros put there beforehand
    // pad short values. Key length 4, time 100, hash 0xab and body length 7 give "H 4 100
    // 00000000000000ab 7".
    for (int i = 15, shift = 0; i >= 0; --i, shift += 4) hash[i] = kHex[(header.hash >> shift) & 0xf];
    std::string line = "H ";
    line += std::to_string(header.key_len);
    line += ' ';
    line += std::to_string(header.time);
    line += ' ';
    line += hash;
    line += ' ';
    line += std::to_string(header.body_len);
    line += '\n';
    return line;
}

std::optional<RecordHeader> parse_header_line(std::string_view line) {
    if (!base::utf8::is_valid(line)) return std::nullopt;
    line = trim_end(line);
    std::string_view fields[5];
    std::size_t count = 0;
    std::size_t start = 0;
    while (count < 5) {
        const std::size_t space = line.find(' ', start);
        // Two spaces in a row yield an empty field, which parse_number refuses. Anything after a
        // space behind the fifth field is ignored.
        fields[count++] = line.substr(start, space == std::string_view::npos ? line.npos : space - start);
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    if (count < 5 || fields[0] != "H") return std::nullopt;
    const auto key_len = parse_number<std::uint64_t>(fields[1], 10, false);
    const auto time = parse_number<std::int64_t>(fields[2], 10, true);
    const auto hash = parse_number<std::uint64_t>(fields[3], 16, false);
    const auto body_len = parse_number<std::uint64_t>(fields[4], 10, false);
    if (!key_len || !time || !hash || !body_len) return std::nullopt;
    return RecordHeader{*key_len, *time, *hash, *body_len};
}

std::uint64_t entry_cost(const SnapshotEntry& entry) {
    return saturating_add(saturating_add(entry.key.size(), entry.body_len), kRecordOverhead);
}

bool should_record(const std::vector<SnapshotEntry>& entries, std::string_view key, std::uint64_t hash,
                   bool forced, std::int64_t now) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->key != key) continue;
        // Compared with the newest entry of the key alone, and even a forced snapshot is skipped
        // when the text is unchanged. Going back to an older text is recorded again.
        if (it->hash == hash) return false;
        // A snapshot from the future counts as recent.
        if (!forced && saturating_sub(now, it->time) < kMinSnapshotAge) return false;
        return true;
    }
    return true;
}

bool needs_compaction(const std::vector<SnapshotEntry>& entries) {
    std::unordered_map<std::string_view, std::size_t> per_key;
    per_key.reserve(entries.size());
    std::uint64_t total = 0;
    bool over_count = false;
    for (const SnapshotEntry& entry : entries) {
        // The map's keys are views into `entries`, which must not change meanwhile. The 31st entry
        // of a key sets the flag.
        if (++per_key[entry.key] > kMaxSnapshotsPerKey) over_count = true;
        total = saturating_add(total, entry_cost(entry));
    }
    return over_count || total > kCompactTrigger;
}

std::vector<SnapshotEntry> select_kept_entries(const std::vector<SnapshotEntry>& entries) {
    std::vector<bool> keep(entries.size(), false);
    std::unordered_map<std::string_view, std::size_t> per_key;
    // Lower than the size that triggers a compaction, so the log has 64 MiB to grow before size
    // calls for the next one. It applies even when the per-key count was the trigger.
    std::uint64_t budget = kCompactBudget;
    for (std::size_t i = entries.size(); i-- > 0;) {
        const SnapshotEntry& entry = entries[i];
        std::size_t& count = per_key[entry.key];
        const std::uint64_t cost = entry_cost(entry);
        // An entry that does not fit is passed over without ending the walk, so an older, smaller
        // one can still be kept.
        if (count < kMaxSnapshotsPerKey && cost <= budget) {
            keep[i] = true;
            ++count;
            budget -= cost;
        }
    }
    std::vector<SnapshotEntry> kept;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (keep[i]) kept.push_back(entries[i]);
    }
    return kept;
}

std::string utf8_lossy(std::string_view bytes) {
    if (base::utf8::is_valid(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    std::size_t i = 0;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    while (i < bytes.size()) {
        const unsigned char lead = byte(i);
        std::size_t need = 0;
        // Range allowed for the second byte. The narrower limits below shut out overlong forms
        // (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        std::size_t j = i + 1;
        std::size_t have = 0;
        while (have < need && j < bytes.size()) {
            const unsigned char c = byte(j);
            const bool ok = have == 0 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
            if (!ok) break;
            ++have;
            ++j;
        }
        // Stray continuation bytes and impossible leads have `need` 0 and are replaced one by one.
        // For E4 BD 41 the first two bytes become one U+FFFD, and the loop resumes at 41, which is
        // kept as "A".
        if (need != 0 && have == need) {
            out.append(bytes.substr(i, j - i));
        } else {
            base::utf8::append(out, base::utf8::kReplacement);
        }
        i = j;
    }
    return out;
}

}  // namespace history
