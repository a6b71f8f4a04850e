#pragma once
// The byte layout of snapshots.log and the rules that decide what is kept.
// Pure: no files, no clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/snapshot_index.h"

namespace history {

inline constexpr std::string_view kMagicLine = "QXHIST1\n";
inline constexpr std::string_view kMagic = "QXHIST1";
inline constexpr std::string_view kLogFileName = "snapshots.log";

inline constexpr std::size_t kMaxSnapshotsPerKey = 30;
inline constexpr std::uint64_t kCompactTrigger = 268'435'456;  // 256 MiB
inline constexpr std::uint64_t kCompactBudget = 201'326'592;   // 192 MiB
inline constexpr std::int64_t kMinSnapshotAge = 1800;          // seconds
inline constexpr std::uint64_t kRecordOverhead = 64;

[[nodiscard]] std::uint64_t fnv1a64(std::string_view bytes);

struct RecordHeader {
    std::uint64_t key_len = 0;
    std::int64_t time = 0;
    std::uint64_t hash = 0;
    std::uint64_t body_len = 0;
    bool operator==(const RecordHeader&) const = default;
};

// "H <key_len> <time> <hash:016x> <body_len>" and LF.
[[nodiscard]] std::string format_header_line(const RecordHeader& header);
// A header line as read from the log, LF included; none when malformed.
[[nodiscard]] std::optional<RecordHeader> parse_header_line(std::string_view line);

// What one entry counts against the size limits.
[[nodiscard]] std::uint64_t entry_cost(const SnapshotEntry& entry);

// Whether a snapshot of `hash` under `key` taken at `now` adds anything to
// what `entries` already hold.
[[nodiscard]] bool should_record(const std::vector<SnapshotEntry>& entries, std::string_view key,
                                 std::uint64_t hash, bool forced, std::int64_t now);

[[nodiscard]] bool needs_compaction(const std::vector<SnapshotEntry>& entries);
// The entries a compaction keeps, in file order: newest first per key up to
// the per-key limit, as long as the size budget lasts.
[[nodiscard]] std::vector<SnapshotEntry> select_kept_entries(const std::vector<SnapshotEntry>& entries);

// Malformed UTF-8 replaced by U+FFFD, one per maximal ill-formed subsequence.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

}  // namespace history
