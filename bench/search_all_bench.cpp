// Search all over storage folders of 10,000 documents holding 50 MB:
// 4,000 diary days, 4,000 topics (every tenth closed) and 2,000 memos. The
// topics stand once as the tree benchmarks' deep tree (four subtopics each,
// six levels) and once flat (400 topics of nine subtopics each): listing
// costs by the folder, so the two differ in folders, not in documents.
// The floor is opening and reading the same files and nothing else; the
// search lists the folder, reads, checks and lowercases every file and
// matches its lines.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "base/utf8.h"
#include "search_all/targets.h"
#include "storage/diary.h"
#include "storage/memos.h"
#include "storage/storage.h"
#include "storage/topics/topic_tree.h"
#include "support/sample_note.h"
#include "support/stats.h"
#include "support/timing.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using bench::median;
using bench::ms_since;

namespace {

// The three counts add up to 10,000 documents, which at about 5,000 bytes each gives the 50 MB.
constexpr int kDiaryDays = 4000;
constexpr std::size_t kTopics = 4000;
constexpr int kMemos = 2000;
constexpr std::size_t kNoteBytes = 5000;

// Every 50th note holds the rare word once, on a line of its own text.
void write_note(const fs::path& file, std::size_t index) {
    fs::create_directories(file.parent_path());
    // Sizes run from 4,940 bytes (index % 120 is 0) to 5,059 (it is 119), so the notes vary but
    // average kNoteBytes.
    std::string text = bench::make_note(kNoteBytes - 60 + index % 120);
    // Over indexes 0 to 9,999 this picks 200 notes, the hit count named in the query's label.
    if (index % 50 == 0) text.insert(text.size() / 2, "\nThe ferry to Zanzibar leaves at noon.\n");
    // Binary mode keeps line feeds from becoming two bytes on Windows. The temporary stream closes
    // at the end of the statement.
    std::ofstream(file, std::ios::binary) << text;
}

// Describes a topic tree: topics at the top, subtopics under each, and the number of levels, the
// top one counting as 1.
struct Shape {
    const char* name;
    int top_level;
    int children;
    int levels;
};

// Fills the tree level by level from a queue and stops at kTopics. The deep shape makes 10 + 40 +
// 160 + 640 + 2,560 = 3,410 topics in five levels and 590 in the sixth; the flat one makes 400 +
// 3,600. The index is shared with the diary and memos, so the rare word is spread over all three.
void build_topics(const fs::path& root, const Shape& shape, std::size_t& index) {
    struct Node {
        fs::path container;
        std::string name;
        int level;
    };
    std::vector<Node> queue;
    for (int i = 0; i < shape.top_level; ++i)
        queue.push_back({root / L"topics", "主题 " + std::to_string(i), 1});
    std::size_t made = 0;
    for (std::size_t at = 0; at < queue.size() && made < kTopics; ++at) {
        // A copy, because the push_back below may move the queue's elements.
        const Node node = queue[at];
        // True for the 10th, 20th and so on, which makes 400 closed topics.
        const bool closed = made % 10 == 9;
        const fs::path folder = closed ? node.container / L"Closed" / L"2024" / L"Q1" : node.container;
        write_note(folder / base::utf8::to_path(node.name + ".txt"), index++);
        ++made;
        if (node.level < shape.levels) {
            // Subtopics live in a folder named after their parent, beside its file. Since folder
            // is used here, those of a closed topic stay with it under Closed.
            for (int k = 0; k < shape.children; ++k)
                queue.push_back({folder / base::utf8::to_path(node.name), node.name + "." + std::to_string(k),
                                 node.level + 1});
        }
    }
}

void build_folder(const fs::path& root, const Shape& shape) {
    std::size_t index = 0;
    // 4,000 days in a row from here reach 13 December 2024, so no two notes share a day.
    base::datetime::Date date{2014, 1, 1};
    for (int i = 0; i < kDiaryDays; ++i) {
        write_note(storage::diary_day_path(root, date), index++);
        date = base::datetime::add_days(date, 1);
    }
    build_topics(root, shape, index);
    for (int i = 0; i < kMemos; ++i)
        write_note(storage::memo_path(root, "备忘 " + std::to_string(i)), index++);
}

// Every folder below `folder`, listed once, as bare as listing gets.
std::size_t list_every_folder(const fs::path& folder) {
    std::size_t folders = 1;
    for (const sys::DirEntry& e : sys::list(folder)) {
        // Links are not followed, so a link back up the tree cannot cause endless recursion.
        if (e.folder && !e.link) folders += list_every_folder(e.path);
    }
    return folders;
}

void measure(const Shape& shape) {
    const fs::path root =
        fs::temp_directory_path() / (std::string("velloran-search-all-bench-") + shape.name);
    // Written only after the whole build, so an interrupted build is wiped and started again,
    // while a finished folder is reused by later runs. The marker alone decides: delete the folder
    // after changing the counts or shapes.
    const fs::path ready = root / "built.marker";
    if (!fs::exists(ready)) {
        std::error_code ec;
        fs::remove_all(root, ec);
        const auto start = std::chrono::steady_clock::now();
        build_folder(root, shape);
        std::ofstream(ready) << "ok";
        std::printf("built the folder in %.0f ms\n", ms_since(start));
    }
    auto opened = storage::open_storage(root);
    if (!opened.ok()) {
        std::printf("cannot open %s\n", opened.error().text().c_str());
        return;
    }
    const storage::Storage store = std::move(opened).value();
    const search_all::SearchStores stores{store, store, store};
    const std::vector<search_all::SearchTarget> targets = search_all::search_targets(stores);
    std::size_t total = 0;
    // One buffer serves this pass and every floor read, so its memory is reused from file to file.
    std::string bytes;
    for (const auto& t : targets) {
        (void)sys::read_whole_file(t.path, bytes);
        total += bytes.size();
    }
    std::printf("%s topic tree: %zu documents, %.1f MB\n", shape.name, targets.size(),
                static_cast<double>(total) / 1e6);

    struct Query {
        const char* label;
        const char* text;
    };
    const Query queries[] = {
        {"no match (every line read)", "Kilimanjaro"},
        {"a rare word (200 hits)", "ZANZIBAR"},
        {"a chinese phrase in every note (stops at 500)", "发布计划"},
    };
    const auto read_floor = [&] {
        std::size_t read = 0;
        for (const auto& t : targets) {
            // Bytes are counted only when the result tests false, meaning no error came back.
            if (!sys::read_whole_file(t.path, bytes)) read += bytes.size();
        }
        if (read != total) std::printf("the floor read %zu bytes, not %zu\n", read, total);
    };
    // Each figure is timed right after a floor of its own, and compared with
    // it, so that a machine that is busy for a while slows both alike.
    constexpr int kRounds = 7;
    struct Figure {
        std::vector<double> ms;
        std::vector<double> ratio;
    };
    Figure floor, listing, without_listing, bare;
    std::vector<Figure> searches(std::size(queries));
    std::vector<search_all::SearchRun> last(std::size(queries));
    std::size_t folders = 0;
    // Runs the floor, then the body, and stores the body's time and its ratio to that floor. A 200
    // ms floor and a 500 ms body give 2.50. Each call adds a floor time, so six figures over seven
    // rounds give 42.
    const auto paired = [&](Figure& figure, const std::function<void()>& body) {
        auto start = std::chrono::steady_clock::now();
        read_floor();
        const double f = ms_since(start);
        floor.ms.push_back(f);
        start = std::chrono::steady_clock::now();
        body();
        figure.ms.push_back(ms_since(start));
        figure.ratio.push_back(figure.ms.back() / f);
    };
    // Every round visits all figures, so a slow spell is shared out instead of falling on one of
    // them.
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t q = 0; q < std::size(queries); ++q)
            paired(searches[q], [&] { last[q] = search_all::search_storage(stores, queries[q].text); });
        paired(listing, [&] { (void)search_all::search_targets(stores); });
        // Uses the targets listed beforehand, which leaves the listing out, and the query without
        // a match, so that matching does not stop early.
        paired(without_listing,
               [&] { (void)search_all::search_documents(targets, queries[0].text, &sys::read_whole_file); });
        paired(bare, [&] {
            folders = list_every_folder(root / "diary") + list_every_folder(root / "topics") +
                      list_every_folder(root / "memos");
        });
    }
    std::printf("floor: open and read every file: %.0f ms (median of %zu)\n", median(floor.ms),
                floor.ms.size());
    // The ratio shown is the median of the paired ratios, so it may differ slightly from dividing
    // the two printed medians. Hits and documents read come from the last round.
    for (std::size_t q = 0; q < std::size(queries); ++q) {
        std::printf("search all, %s: %.0f ms, %.2fx the floor (%llu docs read, %zu hits%s)\n",
                    queries[q].label, median(searches[q].ms), median(searches[q].ratio),
                    static_cast<unsigned long long>(last[q].docs_scanned), last[q].hits.size(),
                    last[q].truncated ? ", truncated" : "");
    }
    std::printf(
        "  its parts: listing the documents %.0f ms (%.2fx the floor); reading and matching them %.0f ms "
        "(%.2fx)\n",
        median(listing.ms), median(listing.ratio), median(without_listing.ms), median(without_listing.ratio));
    std::printf("  for comparison: a bare listing of the same %zu folders %.0f ms (%.2fx)\n", folders,
                median(bare.ms), median(bare.ratio));
}

}  // namespace

int main() {
    measure({"deep", 10, 4, 6});
    measure({"flat", 400, 9, 2});
    return 0;
}
