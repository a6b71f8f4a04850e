#pragma once
// The big storage folder the tree and window benchmarks run on: 2,000
// topics in five levels and 5,000 diary days.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "base/utf8.h"
#include "storage/diary.h"
#include "storage/meta/meta.h"
#include "storage/storage.h"

namespace bench {

namespace fs = std::filesystem;

inline void touch(const fs::path& file, const std::string& text = "note") {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

struct Node {
    fs::path container;
    std::string name;
    int level;
};

// Breadth first: 10 top-level topics, four children each, until `total`
// topics stand in five levels; every tenth topic is closed in Q1 2024.
inline std::vector<fs::path> build_topics(const fs::path& root, std::size_t total) {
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

inline void build_diary(const fs::path& root, int days) {
    base::datetime::Date date{2010, 1, 1};
    for (int i = 0; i < days; ++i) {
        touch(storage::diary_day_path(root, date));
        date = base::datetime::add_days(date, 1);
    }
}

// Every topic has a metadata entry, as after a while of use.
inline void give_metadata(const storage::Storage& storage, const std::vector<fs::path>& files) {
    (void)storage::meta::meta_update(storage, [&](storage::meta::MetaEntries& entries) {
        auto time = base::datetime::now_local();
        for (const fs::path& file : files) {
            storage::meta::MetaEntry e;
            e.modified = time;
            e.scroll_line = 1;
            entries[storage::meta::meta_key(storage.root, file)] = e;
        }
        return true;
    });
}

}  // namespace bench
