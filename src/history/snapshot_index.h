#pragma once
// The in-memory index of the snapshot log: one header per record, bodies stay
// on disk.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace history {

struct SnapshotEntry {
    std::string key;         // the document's path below the storage root, '/' separated
    std::int64_t time = 0;   // Unix seconds, UTC
    std::uint64_t hash = 0;  // FNV-1a 64 of the body
    std::uint64_t body_len = 0;
    std::uint64_t offset = 0;  // absolute offset of the body in the log
    bool operator==(const SnapshotEntry&) const = default;
};

struct SnapshotIndex {
    std::filesystem::path dir;           // the history folder
    std::vector<SnapshotEntry> entries;  // file order, oldest first
    // False when the log holds something this program cannot read and could
    // not move aside: appending or compacting would bury or destroy it.
    bool writable = true;
};

}  // namespace history
