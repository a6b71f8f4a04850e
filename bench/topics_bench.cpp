// Listing a topic tree of 2,000 topics in five levels, and the tidy pass on
// an already tidy storage folder of 5,000 diary days and 2,000 topics.
// Run: build/wine/wine-run.sh build/bench/topics_bench.exe

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "base/utf8.h"
#include "storage/diary.h"
#include "storage/meta/meta.h"
#include "storage/storage.h"
#include "storage/tidy/tidy.h"
#include "storage/topics/topic_tree.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "note";
}

struct Node {
    fs::path container;
    std::string name;
    int level;
};

// Breadth first: 10 top-level topics, four children each, until 2,000
// topics stand in five levels; every tenth topic is closed in Q1 2024.
std::vector<fs::path> build_topics(const fs::path& root, std::size_t total) {
    std::vector<fs::path> files;
    std::vector<Node> queue;
    for (int i = 0; i < 10; ++i) queue.push_back({root / L"topics", "主题 " + std::to_string(i), 1});
    for (std::size_t at = 0; at < queue.size() && files.size() < total; ++at) {
        const Node node = queue[at];
        fs::create_directories(node.container / L"Closed");
        const bool closed = files.size() % 10 == 9;
        const fs::path folder = closed ? node.container / L"Closed" / L"2024" / L"Q1" : node.container;
        const fs::path file = folder / base::utf8::to_path(node.name + ".txt");
        touch(file);
        files.push_back(file);
        if (node.level < 5) {
            for (int k = 0; k < 4; ++k) {
                queue.push_back({folder / base::utf8::to_path(node.name), node.name + "." + std::to_string(k),
                                 node.level + 1});
            }
        }
    }
    return files;
}

void build_diary(const fs::path& root, int days) {
    base::datetime::Date date{2010, 1, 1};
    for (int i = 0; i < days; ++i) {
        touch(storage::diary_day_path(root, date));
        date = base::datetime::add_days(date, 1);
    }
}

void all_folders(const fs::path& folder, std::vector<fs::path>& out) {
    out.push_back(folder);
    for (const auto& e : sys::list(folder)) {
        if (e.folder && !e.link) all_folders(e.path, out);
    }
}

template <class F>
void measure(const char* what, int runs, F&& run) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s min %8.2f ms   median %8.2f ms   (%d runs)\n", what, ms.front(), ms[ms.size() / 2],
                runs);
}

}  // namespace

int main() {
    const fs::path root = fs::temp_directory_path() /
                          ("velloran-topics-bench-" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    auto opened = storage::open_storage(root);
    if (!opened.ok()) {
        std::fprintf(stderr, "cannot open %s\n", opened.error().text().c_str());
        return 1;
    }
    const storage::Storage storage = opened.value();
    const std::vector<fs::path> files = build_topics(root, 2000);
    // Every topic has a metadata entry, as after a while of use.
    (void)storage::meta::meta_update(storage, [&](storage::meta::MetaEntries& entries) {
        auto time = base::datetime::now_local();
        for (const fs::path& file : files) {
            storage::meta::MetaEntry e;
            e.modified = time;
            e.scroll_line = 1;
            entries[storage::meta::meta_key(root, file)] = e;
        }
        return true;
    });
    std::printf("topics: %zu\n", files.size());

    std::size_t listed = 0;
    measure("list_all_topics, whole tree", 15, [&] {
        std::vector<std::pair<storage::TopicPath, fs::path>> all;
        storage::list_all_topics(storage, {}, all);
        listed = all.size();
    });
    std::printf("listed: %zu\n", listed);
    // What the file system alone costs: one listing of every folder of the tree.
    std::vector<fs::path> folders;
    all_folders(root / L"topics", folders);
    measure("bare listing of every folder of the topics tree", 15, [&] {
        for (const fs::path& f : folders) (void)sys::list(f);
    });
    std::printf("folders: %zu\n", folders.size());
    measure("top level: list_topic_children + topic_has_children", 15, [&] {
        const auto children = storage::list_topic_children(storage, {});
        for (const auto& e : children.open) (void)storage::topic_has_children(root, e.path);
    });

    build_diary(root, 5000);
    const auto counts = storage::tidy_storage(storage);  // first pass writes nothing on a tidy folder
    std::printf("first tidy pass moved %llu diary and %llu closed files\n",
                static_cast<unsigned long long>(counts.diary_moved),
                static_cast<unsigned long long>(counts.closed_filed));
    measure("tidy_storage, 5,000 diary days and 2,000 topics", 15,
            [&] { (void)storage::tidy_storage(storage); });

    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
