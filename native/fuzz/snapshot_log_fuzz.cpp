// The snapshot log's index from any bytes: every record kept lies inside the
// log, and the log healed from them (as a damaged tail is healed) reads back
// clean to the same index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "history/log_format.h"
#include "history/log_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const history::ScanResult first = history::scan_log_bytes(bytes);
    FUZZ_CHECK(first.outcome != history::Scan::ReadFailed);
    if (first.outcome == history::Scan::ForeignHeader) {
        FUZZ_CHECK(first.entries.empty());
        return 0;
    }

    std::string healed(history::kMagicLine);
    std::vector<history::SnapshotEntry> moved;
    for (const auto& entry : first.entries) {
        FUZZ_CHECK(entry.offset <= size && entry.body_len <= size - entry.offset);
        healed += history::format_header_line(
            history::RecordHeader{entry.key.size(), entry.time, entry.hash, entry.body_len});
        healed += entry.key;
        history::SnapshotEntry at = entry;
        at.offset = healed.size();
        healed +=
            bytes.substr(static_cast<std::size_t>(entry.offset), static_cast<std::size_t>(entry.body_len));
        moved.push_back(at);
    }
    const history::ScanResult again = history::scan_log_bytes(healed);
    FUZZ_CHECK(again.outcome == history::Scan::Clean);
    FUZZ_CHECK(again.entries == moved);
    return 0;
}
