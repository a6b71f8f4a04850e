// Listing a topic tree of 2,000 topics in five levels, and the tidy pass on
// an already tidy storage folder of 5,000 diary days and 2,000 topics.
// Run: build/wine/wine-run.sh build/bench/topics_bench.exe

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "base/utf8.h"
#include "storage/diary.h"
#include "storage/meta/meta.h"
#include "storage/storage.h"
#include "storage/tidy/tidy.h"
#include "storage/topics/topic_tree.h"
#include "support/big_storage.h"
#include "support/stats.h"
#include "support/temp_folder.h"
#include "support/timing.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace {

// Adds the folder itself before its subfolders, so the starting folder is in the list too. Links
// are not followed, which keeps a link to a parent folder from making the recursion endless.
void all_folders(const fs::path& folder, std::vector<fs::path>& out) {
    out.push_back(folder);
    for (const auto& e : sys::list(folder)) {
        if (e.folder && !e.link) all_folders(e.path, out);
    }
}

template <class F>
void measure(const char* what, int runs, F&& run) {
    // All runs share one callable and nothing is reset between them, so the first run may be
    // slower than the rest; the minimum and the median are little affected by it.
    const std::vector<double> ms = bench::time_runs(runs, run);
    std::printf("%-58s min %8.2f ms   median %8.2f ms   (%d runs)\n", what, bench::fastest(ms),
                bench::median(ms), runs);
}

}  // namespace

int main() {
    const fs::path root = bench::unique_temp_folder("velloran-topics-bench");
    auto opened = storage::open_storage(root);
    if (!opened.ok()) {
        std::fprintf(stderr, "cannot open %s\n", opened.error().text().c_str());
        return 1;
    }
    const storage::Storage storage = opened.value();
    // Levels one to four take 10 + 40 + 160 + 640 = 850 topics, so the remaining 1,150 are on the
    // fifth. The returned paths are what give_metadata makes its keys from.
    const std::vector<fs::path> files = bench::build_topics(root, 2000);
    bench::give_metadata(storage, files);
    std::printf("topics: %zu\n", files.size());

    std::size_t listed = 0;
    measure("list_all_topics, whole tree", 15, [&] {
        // Declared inside the lambda, so each run starts from an empty vector and pays for its
        // growth; only the count is carried out.
        std::vector<std::pair<storage::TopicPath, fs::path>> all;
        storage::list_all_topics(storage, {}, all);
        listed = all.size();
    });
    std::printf("listed: %zu\n", listed);
    // What the file system alone costs: one listing of every folder of the tree.
    std::vector<fs::path> folders;
    // Collected before the clock starts, so the timed runs below do the listings without the walk
    // that finds the folders.
    all_folders(root / L"topics", folders);
    measure("bare listing of every folder of the topics tree", 15, [&] {
        for (const fs::path& f : folders) (void)sys::list(f);
    });
    std::printf("folders: %zu\n", folders.size());
    measure("top level: list_topic_children + topic_has_children", 15, [&] {
        const auto children = storage::list_topic_children(storage, {});
        // Goes through the open children only. Of the ten top-level topics, build_topics files the
        // tenth under Closed/2024/Q1.
        for (const auto& e : children.open) (void)storage::topic_has_children(root, e.path);
    });

    // Added only now, so the topic figures above are taken without the diary, while the tidy pass
    // has both to go through.
    bench::build_diary(root, 5000);
    const auto counts = storage::tidy_storage(storage);  // first pass writes nothing on a tidy folder
    // Shows whether the untimed pass had anything to move before the timed ones begin.
    std::printf("first tidy pass moved %llu diary and %llu closed files\n",
                static_cast<unsigned long long>(counts.diary_moved),
                static_cast<unsigned long long>(counts.closed_filed));
    measure("tidy_storage, 5,000 diary days and 2,000 topics", 15,
            [&] { (void)storage::tidy_storage(storage); });

    std::error_code ec;
    // A failed removal is ignored: the figures are already printed.
    fs::remove_all(root, ec);
    return 0;
}
