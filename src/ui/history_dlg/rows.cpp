/*
 * Turns the snapshot index into list rows and their labels, and finds a row's entry again later. A
 * row copies the time, size and hash besides the position, because positions can shift while the
 * rows are in use.
 */
#include "ui/history_dlg/rows.h"

#include <charconv>

#include "i18n/texts.h"

namespace ui::history_dlg {

namespace dt = base::datetime;

std::vector<SnapshotRow> snapshot_rows(const history::SnapshotIndex& index, std::string_view key) {
    std::vector<SnapshotRow> rows;
    // Entries are walked from the back, which gives newest first as long as the index holds them
    // oldest first. Testing before decrementing keeps the unsigned counter valid for an empty
    // index.
    for (std::size_t i = index.entries.size(); i-- > 0;) {
        const history::SnapshotEntry& e = index.entries[i];
        if (e.key == key) rows.push_back(SnapshotRow{e.time, e.body_len, i, e.hash});
    }
    return rows;
}

std::optional<std::size_t> row_entry(const history::SnapshotIndex& index, std::string_view key,
                                     const SnapshotRow& row) {
    const auto same = [&](const history::SnapshotEntry& e) {
        return e.key == key && e.time == row.time && e.hash == row.hash && e.body_len == row.size;
    };
    // The stored position counts only if the entry there still matches. Otherwise all entries are
    // searched, and among identical ones the last wins.
    if (row.entry < index.entries.size() && same(index.entries[row.entry]))
        return static_cast<std::size_t>(row.entry);
    for (std::size_t i = index.entries.size(); i-- > 0;) {
        if (same(index.entries[i])) return i;
    }
    return std::nullopt;
}

namespace {

std::string one_decimal(double value, std::string_view unit) {
    char buffer[64];
    // to_chars rounds the exact binary value, a tie to the even digit.
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, done.ptr) + std::string(unit);
}

}  // namespace

// 1280 bytes is exactly 1.25 KB and prints as "1.2 KB"; 1,048,575 bytes is still below the MB
// limit and rounds up to "1024.0 KB".
std::string size_text(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    if (bytes < 1'048'576) return one_decimal(static_cast<double>(bytes) / 1024.0, " KB");
    return one_decimal(static_cast<double>(bytes) / 1'048'576.0, " MB");
}

std::string local_time_label(const dt::DateTime& local, std::int32_t current_year) {
    return dt::format(local, local.date.year == current_year ? "%m-%d %H:%M" : "%Y-%m-%d %H:%M");
}

std::string snapshot_time_label(std::int64_t time) {
    const dt::Instant instant{time, 0};
    // Checked before to_local, so an out-of-range time is never converted.
    if (!dt::in_range(instant)) return std::string(i18n::text(i18n::TextId::UnknownTime));
    return local_time_label(dt::to_local(instant), dt::now_local().date.year);
}

std::string row_text(const SnapshotRow& row) {
    return snapshot_time_label(row.time) + "   " + size_text(row.size);
}

}  // namespace ui::history_dlg
