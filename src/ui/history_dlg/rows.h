#pragma once
// The rows of the history dialog: one document's snapshots from the index,
// newest first, with their time labels and sizes. No window code.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "history/snapshot_index.h"

namespace ui::history_dlg {

struct SnapshotRow {
    std::int64_t time = 0;    // Unix seconds
    std::uint64_t size = 0;   // body length in bytes
    std::uint64_t entry = 0;  // index in the SnapshotIndex's entries
    // With time and size, what finds the snapshot again after the log was
    // compacted while the dialog was open.
    std::uint64_t hash = 0;
    bool operator==(const SnapshotRow&) const = default;
};

// Every entry whose key equals `key` byte for byte, newest first.
[[nodiscard]] std::vector<SnapshotRow> snapshot_rows(const history::SnapshotIndex& index,
                                                     std::string_view key);

// The entry the row stands for now: its own index while that still holds
// the snapshot, else the entry of the key with the same time, hash and
// size; none when the snapshot is gone.
[[nodiscard]] std::optional<std::size_t> row_entry(const history::SnapshotIndex& index, std::string_view key,
                                                   const SnapshotRow& row);

// "1023 B", "1.0 KB", "1024.0 KB", "1.0 MB": one decimal, a tie to the even digit.
[[nodiscard]] std::string size_text(std::uint64_t bytes);

// The label of a local time: "%m-%d %H:%M" within `current_year`, else
// "%Y-%m-%d %H:%M".
[[nodiscard]] std::string local_time_label(const base::datetime::DateTime& local, std::int32_t current_year);
// The label of a snapshot time in the local time zone, "Unknown time" when
// the instant lies outside the calendar the program can show.
[[nodiscard]] std::string snapshot_time_label(std::int64_t time);

// The list's text of a row: the time label and the size, three spaces apart.
[[nodiscard]] std::string row_text(const SnapshotRow& row);

}  // namespace ui::history_dlg
