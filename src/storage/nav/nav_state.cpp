/*
 * Converts the fold sets to and from key = value text and computes the default folding of the
 * diary. Each set is stored as a count and numbered entries, which collect reads and write_group
 * writes. Diary keys are filtered out in both directions, so their folding comes from
 * apply_default_collapse and not from the file.
 */
#include "storage/nav/nav_state.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "storage/kv.h"

namespace storage {

namespace {

std::string month_key(std::int32_t year, std::int32_t month) {
    std::string key = std::string(kDiaryKeyPrefix) + std::to_string(year) + '-';
    // Pads the month to two digits: 2024 and 3 give "diary::2024-03".
    if (month < 10) key += '0';
    key += std::to_string(month);
    return key;
}

bool is_diary_key(std::string_view key) { return key.substr(0, kDiaryKeyPrefix.size()) == kDiaryKeyPrefix; }

// The index of an "<prefix><decimal>" key, written without leading zeros as
// the writer makes it.
std::optional<std::uint32_t> index_of(std::string_view key, std::string_view prefix) {
    if (key.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = key.substr(prefix.size());
    // Refusing leading zeros leaves one spelling per index: "collapsed_7" counts, "collapsed_07"
    // does not.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    std::uint32_t index = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Text after the digits, or a number beyond 32 bits, is refused. This also sorts out the
    // "collapsed_count" key itself, whose rest is "count".
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return index;
}

// Reading walks the keys present rather than every index up to the stored
// count, so a hand-edited count near 2^32 cannot stall the start-up.
void collect(const KvMap& map, std::string_view group, std::unordered_set<std::string>& into) {
    const std::string prefix = std::string(group) + '_';
    const auto count = kv_get_u32(map, prefix + "count");
    if (!count || *count == 0) return;
    for (const auto& [key, raw] : map) {
        const auto index = index_of(key, prefix);
        // The count is an upper bound: with a count of 2, entries _0 and _1 are taken and a
        // leftover _2 is ignored. A gap in the numbering does no harm.
        if (!index || *index >= *count) continue;
        auto value = kv_get(map, key);
        if (!value || is_diary_key(*value)) continue;
        into.insert(std::move(*value));
    }
}

void write_group(std::string& out, std::string_view group, const std::unordered_set<std::string>& keys) {
    const std::vector<std::string> sorted = nav_keys_sorted(keys);
    // The count is taken after the diary keys are filtered out, so it matches the entries numbered
    // from 0 below. Sorting gives equal sets equal text, as the order of an unordered set is
    // unspecified.
    write_kv_u32(out, std::string(group) + "_count", static_cast<std::uint32_t>(sorted.size()));
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        write_kv(out, std::string(group) + '_' + std::to_string(i), quote_value(sorted[i]));
    }
}

}  // namespace

std::vector<std::string> nav_keys_sorted(const std::unordered_set<std::string>& keys) {
    std::vector<std::string> out;
    out.reserve(keys.size());
    for (const std::string& key : keys) {
        if (!is_diary_key(key)) out.push_back(key);
    }
    std::sort(out.begin(), out.end());  // std::string compares as unsigned bytes
    return out;
}

void apply_default_collapse(NavState& nav, const std::vector<DiaryYear>& years) {
    for (std::size_t y = 0; y < years.size(); ++y) {
        const DiaryYear& year = years[y];
        // Relies on the newest year being first. With 2024 (months 12, 11) and 2023, this inserts
        // "diary::2024-11" and "diary::2023"; 2024 and its December stay open.
        if (y > 0) {
            nav.collapsed.insert(std::string(kDiaryKeyPrefix) + std::to_string(year.year));
            continue;
        }
        for (std::size_t m = 1; m < year.months.size(); ++m) {
            nav.collapsed.insert(month_key(year.year, year.months[m].month));
        }
    }
}

void merge_nav_text(NavState& nav, std::string_view text) {
    const KvMap map = parse_kv(text);
    collect(map, "collapsed", nav.collapsed);
    collect(map, "expanded", nav.expanded);
}

std::string serialize_nav(const NavState& nav) {
    std::string out;
    write_kv_u32(out, "schema", 1);
    write_group(out, "collapsed", nav.collapsed);
    write_group(out, "expanded", nav.expanded);
    return out;
}

}  // namespace storage
