#pragma once
// The snapshot log on disk: loading its index, appending, compacting and
// reading bodies back. Nothing here shows UI; the operations that return
// nothing print their failures to standard error.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "history/snapshot_index.h"

namespace history {

[[nodiscard]] std::filesystem::path snapshot_log_path(const std::filesystem::path& history_dir);

// Reads the headers of the log in `history_dir`; cuts off a damaged tail.
[[nodiscard]] SnapshotIndex load_snapshot_index(const std::filesystem::path& history_dir);

// Appends a snapshot of `text` under `key` taken at `now` (Unix seconds),
// unless the newest one of the key holds the same text or, when not forced,
// is younger than half an hour; compacts the log when a limit is passed.
[[nodiscard]] base::Status append_snapshot(SnapshotIndex& index, std::string_view key, std::string_view text,
                                           bool forced, std::int64_t now);

// `append_snapshot` under the document's key below the storage root, at the
// current time; a failure is printed to standard error.
void record_snapshot(SnapshotIndex& index, const std::filesystem::path& storage_root,
                     const std::filesystem::path& document, std::string_view text, bool forced);
// A forced snapshot of the document's file as it is on disk; nothing when it
// cannot be read as UTF-8 text.
void snapshot_file(SnapshotIndex& index, const std::filesystem::path& storage_root,
                   const std::filesystem::path& document);

// The new entries, with their new offsets; the old log is untouched on failure.
[[nodiscard]] base::Result<std::vector<SnapshotEntry>> rewrite_snapshot_log(
    const std::filesystem::path& log, const std::vector<SnapshotEntry>& entries);

// The body as text, malformed UTF-8 replaced by U+FFFD.
[[nodiscard]] base::Result<std::string> read_snapshot_body(const std::filesystem::path& log,
                                                           std::uint64_t offset, std::uint64_t length);

}  // namespace history
