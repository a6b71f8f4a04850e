#pragma once
// A storage folder the size the window benchmarks are judged on: 2,000
// topics in five levels (every tenth closed in Q1 2024) and 5,000 diary days.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "base/utf8.h"
#include "storage/diary.h"

namespace bench {

inline void touch(const std::filesystem::path& file, const std::string& text = "note") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Breadth first: 10 top-level topics, four children each, until `total`
// topics stand in five levels.
inline void build_topics(const std::filesystem::path& root, std::size_t total) {
    struct Node {
        std::filesystem::path container;
        std::string name;
        int level;
    };
    std::vector<Node> queue;
    for (int i = 0; i < 10; ++i) queue.push_back({root / L"topics", "主题 " + std::to_string(i), 1});
    std::size_t made = 0;
    for (std::size_t at = 0; at < queue.size() && made < total; ++at) {
        const Node node = queue[at];
        std::filesystem::create_directories(node.container / L"Closed");
        const bool closed = made % 10 == 9;
        const std::filesystem::path folder =
            closed ? node.container / L"Closed" / L"2024" / L"Q1" : node.container;
        touch(folder / base::utf8::to_path(node.name + ".txt"));
        ++made;
        if (node.level < 5) {
            for (int k = 0; k < 4; ++k) {
                queue.push_back({folder / base::utf8::to_path(node.name), node.name + "." + std::to_string(k),
                                 node.level + 1});
            }
        }
    }
}

inline void build_diary(const std::filesystem::path& root, int days) {
    base::datetime::Date date{2010, 1, 1};
    for (int i = 0; i < days; ++i) {
        touch(storage::diary_day_path(root, date));
        date = base::datetime::add_days(date, 1);
    }
}

}  // namespace bench
