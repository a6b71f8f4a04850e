// Moving a storage folder of 10,000 files holding 200 MB, against the floor
// of the same work done bare: CopyFileW of every file, then DeleteFileW of
// every old one. Also how long the progress bar stands still: until the
// first progress message, between two, and from the last to the end.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "storage/migrate/listing.h"
#include "storage/migrate/migrate.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// relative_files() must return exactly this many paths, since make_fixture() derives the size of
// each file from it: 209,715,200 / 10,000 is cut to 20,971 bytes, so the fixture comes out 5,200
// bytes under kBytes.
constexpr int kFiles = 10000;
constexpr std::uint64_t kBytes = 200ull * 1024 * 1024;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Creates missing parent folders first. An error there is not looked at, because CreateFileW then
// fails in the missing folder and the function returns false.
bool write(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
    CloseHandle(file);
    return ok;
}

// Diary days with an image each month, topics in a hundred folders, memos.
std::vector<fs::path> relative_files() {
    std::vector<fs::path> out;
    // Day 1 of a month adds two paths, the others one, so 28 steps give 29 paths. 137 full months
    // make 3,973, and the next month reaches exactly 4,000 on its day 26.
    for (int i = 0; out.size() < 4000; ++i) {
        // Months of 28 days keep every date valid without a calendar: i = 335 is 2000-12-28 and i
        // = 336 is 2001-01-01.
        const int year = 2000 + i / (12 * 28);
        const int month = 1 + (i / 28) % 12;
        const int day = 1 + i % 28;
        wchar_t name[64];
        swprintf(name, 64, L"diary\\%d\\%02d\\%d-%02d-%02d.txt", year, month, year, month, day);
        out.emplace_back(name);
        if (day == 1) {
            swprintf(name, 64, L"diary\\%d\\%02d\\image-%d.png", year, month, i);
            out.emplace_back(name);
        }
    }
    // Neighbouring notes go to different folders, so the topic folders take turns; each of the 100
    // ends up with 40 notes.
    for (int i = 0; out.size() < 8000; ++i) {
        out.push_back(fs::path(L"topics") / (L"Topic " + std::to_wstring(i % 100)) /
                      (L"note " + std::to_wstring(i) + L".txt"));
    }
    // Stops two short to leave room for the two files in the root, which gives 1,998 memos.
    for (int i = 0; out.size() < kFiles - 2; ++i)
        out.push_back(fs::path(L"memos") / (L"memo " + std::to_wstring(i) + L".txt"));
    out.emplace_back(L"meta.txt");
    out.emplace_back(L"nav.txt");
    return out;
}

// One buffer serves all files, and its changes add up: file 0 starts with "a", file 1 with "ab",
// and the rest stays 'x'.
bool make_fixture(const fs::path& root, const std::vector<fs::path>& files) {
    std::string bytes(static_cast<std::size_t>(kBytes / kFiles), 'x');
    for (std::size_t i = 0; i < files.size(); ++i) {
        bytes[i % bytes.size()] = static_cast<char>('a' + i % 26);
        if (!write(root / files[i], bytes)) return false;
    }
    return true;
}

// Copies root to target with CopyFileW (making each folder once) and
// deletes the old files: the least a move can do.
struct FloorFigures {
    // Includes delete_ms, so the copying alone is the difference of the two.
    double total_ms = 0;
    double delete_ms = 0;
};

// The target should be a fresh folder: with TRUE as its last argument, CopyFileW refuses to
// overwrite an existing file. Only files are deleted, so the emptied folders of root stay behind.
FloorFigures floor_ms(const fs::path& root, const fs::path& target, const std::vector<fs::path>& files) {
    const auto start = Clock::now();
    std::vector<fs::path> made;
    for (const fs::path& relative : files) {
        const fs::path folder = (target / relative).parent_path();
        // Searched from the newest entry, because diary days and memos mostly repeat the folder
        // just used. For topics the match lies at most 100 entries back once all their folders are
        // made.
        if (std::find(made.rbegin(), made.rend(), folder) == made.rend()) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            made.push_back(folder);
        }
        CopyFileW((root / relative).c_str(), (target / relative).c_str(), TRUE);
    }
    const auto deleting = Clock::now();
    for (const fs::path& relative : files) DeleteFileW((root / relative).c_str());
    return {ms_since(start), ms_since(deleting)};
}

struct MigrationFigures {
    double total_ms = 0;
    double first_progress_ms = 0;  // listing and checks before the first copy
    double longest_progress_gap_ms = 0;
    double last_progress_to_finished_ms = 0;
    std::uint64_t progress_messages = 0;
    bool ok = false;
};

// Runs the worker on its own thread and times its messages as they arrive here. With progress at
// 50, 60 and 95 ms and the finish at 200 ms, the first figure is 50, the longest gap 35 and the
// last stretch 105.
MigrationFigures migrate(const fs::path& root, const fs::path& target) {
    MigrationFigures figures;
    auto channel = base::make_channel<storage::MigrationMsg>();
    const auto start = Clock::now();
    std::thread worker(storage::migrate_storage_worker,
                       storage::MigrationJob{std::move(channel.sender), storage::Storage{root}, target});
    // Starting from start makes the first gap cover everything before the first message, the
    // thread's launch included.
    auto last = start;
    for (;;) {
        auto got = channel.receiver.receive();
        // Any status but a message ends the loop. If no finished message came before that, ok is
        // still false.
        if (got.status != base::ReceiveStatus::message) break;
        const auto now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - last).count();
        if (std::holds_alternative<storage::MigrationProgress>(*got.message)) {
            // The wait for the first message is kept out of the longest gap, which counts only the
            // time between two progress messages.
            if (figures.progress_messages == 0) {
                figures.first_progress_ms = gap;
            } else {
                figures.longest_progress_gap_ms = std::max(figures.longest_progress_gap_ms, gap);
            }
            ++figures.progress_messages;
        } else {
            figures.last_progress_to_finished_ms = gap;
            const auto& result = std::get<storage::MigrationFinished>(*got.message).result;
            // A copy that reports anything in left does not count as ok, nor does any other kind
            // of result.
            figures.ok = std::holds_alternative<storage::MigrationCopied>(result) &&
                         std::get<storage::MigrationCopied>(result).left.empty();
            if (const auto* error = std::get_if<std::string>(&result))
                std::printf("failed: %s\n", error->c_str());
        }
        last = now;
    }
    // Joined before the total is taken, so work the worker does after its last message counts too.
    // A std::thread destroyed while still joinable would end the process.
    worker.join();
    figures.total_ms = ms_since(start);
    return figures;
}

}  // namespace

int main() {
    const fs::path base = fs::temp_directory_path() / "velloran-migration-bench";
    std::error_code ec;
    // Leftovers of an earlier run would make CopyFileW fail on files that already exist.
    fs::remove_all(base, ec);
    const std::vector<fs::path> files = relative_files();
    if (!make_fixture(base / L"0", files)) {
        std::printf("cannot write the fixture\n");
        return 1;
    }
    std::printf("storage folder: %zu files, %.0f MB\n", files.size(), kBytes / 1048576.0);
    // Each run moves the folder the previous one made, so both kinds see
    // the same data in the same state; they take turns.
    int next = 0;
    const auto folder = [&](int n) { return base / std::to_wstring(n); };
    for (int round = 0; round < 3; ++round) {
        // Round 1 goes 0 to 1 bare and 1 to 2 by the migration, round 2 goes 2 to 3 and 3 to 4,
        // and round 3 ends in folder 6.
        const FloorFigures bare = floor_ms(folder(next), folder(next + 1), files);
        ++next;
        const MigrationFigures m = migrate(folder(next), folder(next + 1));
        ++next;
        // What comes before the first copy can show: the whole list is made first.
        const auto listing_start = Clock::now();
        // Timed after both moves, on the folder the migration has just filled, so it adds to
        // neither total.
        storage::MigrationListing listing;
        (void)storage::list_migration_files(folder(next), listing);
        const double listing_ms = ms_since(listing_start);
        std::printf("round %d: floor (CopyFileW + DeleteFileW) %.0f ms, of which deleting %.0f ms\n",
                    round + 1, bare.total_ms, bare.delete_ms);
        std::printf("  migration %.0f ms = %.2f x floor%s\n", m.total_ms, m.total_ms / bare.total_ms,
                    m.ok ? "" : " (NOT CLEAN)");
        std::printf(
            "  progress: %llu messages, first after %.0f ms, longest gap %.1f ms between two, %.0f ms "
            "from the last to Finished\n",
            static_cast<unsigned long long>(m.progress_messages), m.first_progress_ms,
            m.longest_progress_gap_ms, m.last_progress_to_finished_ms);
        std::printf("  listing the folder alone %.0f ms\n", listing_ms);
        // The largest of the three waits, since the bar can stand still before, between or after
        // the progress messages.
        std::printf(
            "  the bar stands still at most %.0f ms\n",
            std::max({m.first_progress_ms, m.longest_progress_gap_ms, m.last_progress_to_finished_ms}));
    }
    fs::remove_all(base, ec);
    return 0;
}
