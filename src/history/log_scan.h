#pragma once
// Reading the records of snapshots.log: the same walk over the log's file
// and over bytes in memory, so that the rules that keep or cut a record can
// be tried without a file. Pure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/utf8.h"
#include "history/log_format.h"
#include "history/snapshot_index.h"

namespace history {

enum class Scan { Clean, Damaged, ForeignHeader, ReadFailed };

struct ScanResult {
    Scan outcome = Scan::Clean;
    std::vector<SnapshotEntry> entries;
    std::optional<base::Error> error;
};

// `reader` gives read_line (a line with its LF, or the rest; 0 at the end),
// read_exact, skip, position and left, as file::BufferedReader does.
template <typename Reader>
ScanResult scan_records(Reader& reader) {
    ScanResult result;
    std::string line;
    auto got = reader.read_line(line);
    if (!got) {
        result.outcome = Scan::ReadFailed;
        result.error = std::move(got).error();
        return result;
    }
    if (*got == 0) return result;
    const bool has_lf = line.back() == '\n';
    const std::string_view first = std::string_view(line).substr(0, line.size() - (has_lf ? 1 : 0));
    // The whole file is the torn first write of an empty log (a power cut
    // leaves zeros where its bytes were, or only their start): nothing to
    // keep, so it is healed like a damaged tail rather than set aside.
    if (!has_lf && reader.left() == 0 &&
        (kMagic.starts_with(first) || first.find_first_not_of('\0') == std::string_view::npos)) {
        result.outcome = Scan::Damaged;
        return result;
    }
    if (first != kMagic) {
        result.outcome = Scan::ForeignHeader;
        return result;
    }

    std::string key;
    for (;;) {
        got = reader.read_line(line);
        if (!got) {
            result.outcome = Scan::ReadFailed;
            result.error = std::move(got).error();
            result.entries.clear();
            return result;
        }
        if (*got == 0) break;
        const auto header = parse_header_line(line);
        if (!header || header->key_len > reader.left() ||
            !reader.read_exact(key, static_cast<std::size_t>(header->key_len)) ||
            !base::utf8::is_valid(key)) {
            result.outcome = Scan::Damaged;
            break;
        }
        const std::uint64_t offset = reader.position();
        if (!reader.skip(header->body_len)) {
            result.outcome = Scan::Damaged;
            break;
        }
        result.entries.push_back(SnapshotEntry{key, header->time, header->hash, header->body_len, offset});
    }
    return result;
}

// The records of a whole log held in memory.
[[nodiscard]] ScanResult scan_log_bytes(std::string_view bytes);

}  // namespace history
