// The dialog's rows from a log written by hand, their sizes and time labels.
// Local times are those of Asia/Shanghai (UTC+8, no daylight saving time).
#include "ui/history_dlg/rows.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/datetime.h"
#include "history/log_scan.h"
#include "i18n/texts.h"

namespace {

using ui::history_dlg::SnapshotRow;
namespace dt = base::datetime;

// Sets the interface language for one scope. The old value is read in the member initializer,
// before the body overwrites it. Two guards in one scope end in reverse order, so the value from
// before the first one comes back last.
class Language {
public:
    explicit Language(std::uint8_t value) : saved_(i18n::UI_LANGUAGE.load()) { i18n::set_ui_language(value); }
    ~Language() { i18n::set_ui_language(saved_); }

private:
    std::uint8_t saved_;
};

// Builds one log record: a header line with key length, time, hash and body length, then key and
// body with nothing between or after them. The lengths are bytes and alone mark where the next
// record starts; "second 中文" counts 7 + 6 = 13. The hashes are made up, not computed from the
// bodies.
std::string record(std::string_view key, std::int64_t time, std::string_view hash, std::string_view body) {
    return "H " + std::to_string(key.size()) + " " + std::to_string(time) + " " + std::string(hash) + " " +
           std::to_string(body.size()) + "\n" + std::string(key) + std::string(body);
}

// Keys that differ from the document's only in letter case or by a suffix
// belong to other documents.
const std::string kLog = std::string("QXHIST1\n") +
                         record("memos/plan.txt", 1709791500, "00000000000000a1", "first") +
                         record("memos/Plan.txt", 1709791600, "00000000000000b1", "other case") +
                         record("memos/plan.txt", 1709795100, "00000000000000a2", "second 中文") +
                         record("memos/plan.txt.bak", 1709795200, "00000000000000c1", "suffix") +
                         record("memos/plan.txt", -5, "00000000000000a3", "");

history::SnapshotIndex index_of(const std::string& log) {
    history::ScanResult scan = history::scan_log_bytes(log);
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(scan.outcome, history::Scan::Clean);
    return history::SnapshotIndex{{}, std::move(scan.entries)};
}

}  // namespace

TEST(HistoryRows, OneDocumentsSnapshotsNewestFirst) {
    const history::SnapshotIndex index = index_of(kLog);
    ASSERT_EQ(index.entries.size(), 5u);
    // Newest means last in the log, not latest by time: the record with time -5 was written last
    // and comes first. A row holds the time, the body's size, the position among the entries of
    // all documents, and the hash. The positions 4, 2, 0 skip the two foreign keys at 1 and 3.
    const std::vector<SnapshotRow> expected{
        {-5, 0, 4, 0xa3},
        {1709795100, 13, 2, 0xa2},
        {1709791500, 5, 0, 0xa1},
    };
    EXPECT_EQ(ui::history_dlg::snapshot_rows(index, "memos/plan.txt"), expected);
    EXPECT_EQ(ui::history_dlg::snapshot_rows(index, "memos/Plan.txt"),
              (std::vector<SnapshotRow>{{1709791600, 10, 1, 0xb1}}));
    // A key that is merely the beginning of a stored key matches nothing.
    EXPECT_TRUE(ui::history_dlg::snapshot_rows(index, "memos/plan").empty());
    EXPECT_TRUE(ui::history_dlg::snapshot_rows(history::SnapshotIndex{}, "memos/plan.txt").empty());
}

TEST(HistoryRows, ARowFindsItsSnapshotAgainAfterTheLogWasCompacted) {
    history::SnapshotIndex index = index_of(kLog);
    const std::vector<SnapshotRow> rows = ui::history_dlg::snapshot_rows(index, "memos/plan.txt");
    ASSERT_EQ(rows.size(), 3u);
    // While the log is unchanged, the row's own position, 2, still holds its snapshot.
    EXPECT_EQ(ui::history_dlg::row_entry(index, "memos/plan.txt", rows[1]), 2u);

    // As a compaction leaves it: the oldest record gone, the others moved up.
    index.entries.erase(index.entries.begin());
    // With one entry gone from the front, position 4 becomes 3 and 2 becomes 1. The third row
    // pointed at the erased entry, so it has no match, although position 0 is now filled by the
    // memo whose key has a capital P.
    EXPECT_EQ(ui::history_dlg::row_entry(index, "memos/plan.txt", rows[0]), 3u);
    EXPECT_EQ(ui::history_dlg::row_entry(index, "memos/plan.txt", rows[1]), 1u);
    EXPECT_EQ(ui::history_dlg::row_entry(index, "memos/plan.txt", rows[2]), std::nullopt);

    // Another document's snapshot at the row's old place is never taken for it.
    history::SnapshotIndex other = index_of(kLog);
    other.entries[2].key = "memos/else.txt";
    // The time and hash at position 2 still fit the row; the changed key alone rules it out.
    EXPECT_EQ(ui::history_dlg::row_entry(other, "memos/plan.txt", rows[1]), std::nullopt);
}

TEST(HistoryRows, SizeTexts) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1280, "1.2 KB"},  // 1.25: a tie goes to the even digit
        {1792, "1.8 KB"},  // 1.75
        {1'048'575, "1024.0 KB"},
        {1'048'576, "1.0 MB"},
        {1'310'720, "1.2 MB"},
        {5'368'709'120, "5120.0 MB"},
    };
    // The unit is chosen from the exact byte count before rounding, so one byte below a megabyte
    // reads 1024.0 KB and not 1.0 MB. MB is the largest unit, hence 5120.0 MB for five gigabytes.
    // Plain bytes have no decimal.
    for (const auto& c : cases) EXPECT_EQ(ui::history_dlg::size_text(c.bytes), c.text) << c.bytes;
}

TEST(HistoryRows, TimeLabelsInTheLocalTimeZone) {
    Language english(1);
    // Read from the clock, so the label without a year is tested whatever year the test runs in.
    const std::int32_t year = dt::now_local().date.year;
    // 14:05 on 7 March at an offset of 8 hours, turned back into seconds since the epoch.
    const std::int64_t this_year = dt::to_instant(dt::DateTime{{year, 3, 7}, 14, 5, 0, 0, 8 * 3600}).seconds;
    const struct {
        std::int64_t time;
        std::string label;
    } cases[] = {
        {this_year, "03-07 14:05"},
        {this_year + 59, "03-07 14:05"},
        {1709791500, "2024-03-07 14:05"},
        // 16:30 UTC on New Year's Eve is already the next year in Shanghai.
        {1704040200, "2024-01-01 00:30"},
        {std::numeric_limits<std::int64_t>::max(), "Unknown time"},
        {std::numeric_limits<std::int64_t>::min(), "Unknown time"},
    };
    // Adding 59 seconds leaves the label as it is, so seconds are cut off and not rounded. The two
    // extreme values lie beyond what can be shown as a date and give the fallback text.
    for (const auto& c : cases) EXPECT_EQ(ui::history_dlg::snapshot_time_label(c.time), c.label) << c.time;

    Language chinese(0);
    EXPECT_EQ(ui::history_dlg::snapshot_time_label(std::numeric_limits<std::int64_t>::max()), "时间未知");
    // Three spaces part the time from the size. A known time reads the same in both languages.
    EXPECT_EQ(ui::history_dlg::row_text(SnapshotRow{1709791500, 1280, 0, 0}), "2024-03-07 14:05   1.2 KB");
}

// The current year is passed in, so no clock is involved. The year is dropped on equality alone: a
// current year before or after the label's own keeps it.
TEST(HistoryRows, TheYearIsLeftOutOnlyWithinTheCurrentYear) {
    const dt::DateTime local{{2026, 1, 2}, 3, 4, 59, 0, 8 * 3600};
    EXPECT_EQ(ui::history_dlg::local_time_label(local, 2026), "01-02 03:04");
    EXPECT_EQ(ui::history_dlg::local_time_label(local, 2025), "2026-01-02 03:04");
    EXPECT_EQ(ui::history_dlg::local_time_label(local, 2027), "2026-01-02 03:04");
}
