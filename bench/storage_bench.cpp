// Figures for the storage folder at a large size: meta.txt of 20,000
// entries read and written, a diary of 5,000 days and 2,000 memos listed.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "storage/diary.h"
#include "storage/memos.h"
#include "storage/meta/meta.h"
#include "storage/storage.h"
#include "support/stats.h"
#include "support/timing.h"

namespace fs = std::filesystem;
namespace meta = storage::meta;

namespace {

// Creates the parent folders first, so callers can name a file several levels deep. The temporary
// stream closes at the end of its statement, so the bytes are on their way to the file before this
// returns. Binary mode keeps "\n" as one byte, so meta.txt has the size of the text built in
// memory.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Median of several runs, in milliseconds.
double median_ms(int runs, const std::function<void()>& setup, const std::function<void()>& body) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // Runs before the clock is read, so what setup does is never part of the figure.
        setup();
        const auto start = bench::Clock::now();
        body();
        times.push_back(bench::ms_since(start));
    }
    // Takes the element at index size / 2 after sorting: with 7 runs that is index 3, the true
    // middle, so one slow run does not shift the result.
    return bench::median(std::move(times));
}

}  // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / "velloran-storage-bench";
    std::error_code ec;
    // The folder name is fixed, so whatever an interrupted run left there would be counted again.
    // The error_code form does not throw.
    fs::remove_all(root, ec);
    auto opened = storage::open_storage(root);
    if (!opened.ok()) {
        std::printf("cannot open %s\n", opened.error().text().c_str());
        return 1;
    }
    storage::Storage store = std::move(opened).value();

    // meta.txt of 20,000 entries, each with a time or two spread over
    // two and a half years and a scroll line.
    std::string text = "schema = 2\n";
    // Area numbers change every 100 topics, which gives 200 areas. Every third entry, 6,667 in
    // all, also gets a closed time, and its offset is negative where the modified one is positive,
    // so both signs are parsed.
    for (int i = 0; i < 20000; ++i) {
        const auto modified = base::datetime::at_offset({1'650'000'000 + i * 4000LL, 250'000'000}, 8 * 3600);
        text += "\n[\"topics/Area " + std::to_string(i / 100) + "/Topic " + std::to_string(i) + ".txt\"]\n";
        text += "modified = \"" + base::datetime::format_rfc3339(modified) + "\"\n";
        if (i % 3 == 0) {
            const auto closed = base::datetime::at_offset({1'660'000'000 + i * 3000LL, 0}, -5 * 3600);
            text += "closed = \"" + base::datetime::format_rfc3339(closed) + "\"\n";
        }
        text += "scroll_line = " + std::to_string(i % 700) + "\n";
    }
    write(meta::meta_file_path(root), text);
    std::size_t loaded = 0;
    // The cache is dropped in the untimed setup, otherwise later runs could be answered from what
    // the first one loaded. Asking for a single key is enough to set the load going, and the found
    // figure shows whether that key was there.
    const double load = median_ms(
        7, [&] { meta::reset_cache(*store.meta); },
        [&] { loaded = meta::meta_get(store, "topics/Area 0/Topic 0.txt") ? 1 : 0; });
    std::string written;
    // The result goes to a variable outside the lambda, so its size can be printed beside that of
    // the input.
    const double serialise = median_ms(
        7, [] {}, [&] { written = meta::serialize_meta(store); });
    std::printf(
        "meta.txt, 20000 entries (%zu bytes): load %.1f ms, serialise %.1f ms (found %zu, wrote %zu bytes)\n",
        text.size(), load, serialise, loaded, written.size());

    // A diary of 5,000 days.
    base::datetime::Date day{2010, 1, 1};
    // The days run without a gap from 1 January 2010 to 9 September 2023, touching 14 calendar
    // years.
    for (int i = 0; i < 5000; ++i) {
        write(storage::diary_day_path(root, day), "day");
        day = base::datetime::add_days(day, 1);
    }
    std::size_t days = 0;
    const double diary = median_ms(
        7, [] {}, [&] { days = storage::list_diary_days(root).size(); });
    std::size_t years = 0;
    const double tree = median_ms(
        7, [] {}, [&] { years = storage::diary_tree(root).size(); });
    std::printf("diary, 5000 days: list %.1f ms (%zu days), tree %.1f ms (%zu years)\n", diary, days, tree,
                years);

    // 2,000 memos, every other one with a metadata entry, beside the 20,000 topic entries.
    meta::reset_cache(*store.meta);
    (void)meta::meta_update(store, [](meta::MetaEntries& entries) {
        // Steps by two, so 1,000 of the memos get an entry, each with a last_viewed one or more
        // seconds apart from the others.
        for (int i = 0; i < 2000; i += 2) {
            entries["memos/Memo " + std::to_string(i) + ".txt"].last_viewed =
                base::datetime::at_offset({1'700'000'000 + i, 0}, 8 * 3600);
        }
        return true;
    });
    // Files are made for odd and even numbers alike, so the listing meets memos with and without
    // an entry.
    for (int i = 0; i < 2000; ++i) write(storage::memo_path(root, "Memo " + std::to_string(i)), "memo");
    std::size_t memos = 0;
    const double memo_list = median_ms(
        7, [] {}, [&] { memos = storage::list_memos(store).size(); });
    std::printf("memos, 2000 files: list %.1f ms (%zu memos)\n", memo_list, memos);

    fs::remove_all(root, ec);
    return 0;
}
