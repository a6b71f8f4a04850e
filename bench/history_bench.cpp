// Speed of the snapshot log on a full-size log: loading the index of a
// 256 MiB log of 20,000 snapshots, appending a 1 MB snapshot, compacting.
// Targets under Wine: load < 300 ms, append < 10 ms.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/utf8.h"
#include "history/log_format.h"
#include "history/snapshot_log.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr int kSnapshots = 20'000;
constexpr int kKeys = 700;  // under 30 snapshots per key, so only size matters

std::string key_of(int i) { return "topics/Project " + std::to_string(i % kKeys) + "/笔记.txt"; }

// Bodies sized so that the log's measure stays just below the compaction
// trigger, with room for the appends measured below.
std::uint64_t body_size() {
    const std::uint64_t room = 4ull << 20;
    const std::uint64_t key_bytes = key_of(123).size();
    return (history::kCompactTrigger - room) / kSnapshots - key_bytes - history::kRecordOverhead;
}

bool write_log(const fs::path& log) {
    std::ofstream out(log, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << history::kMagicLine;
    std::string body(static_cast<std::size_t>(body_size()), 'x');
    for (int i = 0; i < kSnapshots; ++i) {
        const std::string key = key_of(i);
        const std::string stamp = "version " + std::to_string(i) + "\n";
        body.replace(0, stamp.size(), stamp);
        out << history::format_header_line(
                   {key.size(), 1'600'000'000 + i, history::fnv1a64(body), body.size()})
            << key << body;
    }
    return static_cast<bool>(out);
}

}  // namespace

int main() {
    const fs::path dir =
        fs::temp_directory_path() / ("velloran-history-bench-" + std::to_string(std::time(nullptr)));
    fs::create_directories(dir);
    const fs::path log = history::snapshot_log_path(dir);

    auto start = Clock::now();
    if (!write_log(log)) {
        std::printf("cannot write the log in %s\n", base::utf8::from_path(dir).c_str());
        return 1;
    }
    std::printf("generated log: %.1f MiB, %d snapshots, %.0f ms\n",
                static_cast<double>(fs::file_size(log)) / (1 << 20), kSnapshots, ms_since(start));

    double best_load = 1e9;
    history::SnapshotIndex index;
    for (int round = 0; round < 3; ++round) {
        start = Clock::now();
        index = history::load_snapshot_index(dir);
        best_load = std::min(best_load, ms_since(start));
    }
    std::printf("load_snapshot_index: %zu entries, best of 3: %.1f ms (target < 300 ms)\n",
                index.entries.size(), best_load);

    // Through record_snapshot, as a save does: key, clock, append.
    const fs::path root = dir / "store";
    std::string text(1'000'000, 'y');
    double worst_append = 0;
    double total_append = 0;
    constexpr int kAppends = 3;
    for (int i = 0; i < kAppends; ++i) {
        text.replace(0, 20, "append " + std::to_string(i) + "            ");
        const std::size_t before = index.entries.size();
        start = Clock::now();
        history::record_snapshot(index, root, root / "memos" / ("big " + std::to_string(i) + ".txt"), text,
                                 false);
        const double took = ms_since(start);
        if (index.entries.size() != before + 1) std::printf("record_snapshot did not record\n");
        worst_append = std::max(worst_append, took);
        total_append += took;
    }
    std::printf("record_snapshot of a 1 MB text: mean %.2f ms, worst %.2f ms (target < 10 ms)\n",
                total_append / kAppends, worst_append);

    // Pushing the log over 256 MiB makes the next append compact it to 192 MiB.
    text.assign(2'000'000, 'z');
    start = Clock::now();
    const base::Status st = history::append_snapshot(index, "memos/over.txt", text, false, 1'700'000'000);
    const double compact_ms = ms_since(start);
    if (!st) std::printf("compacting append failed: %s\n", st.error().text().c_str());
    std::printf("append that compacts: %.0f ms, log now %.1f MiB, %zu entries\n", compact_ms,
                static_cast<double>(fs::file_size(log)) / (1 << 20), index.entries.size());

    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
