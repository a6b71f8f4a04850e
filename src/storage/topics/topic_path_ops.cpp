/*
 * Builds and compares topic paths as lists of names, without touching the disk.
 */
#include "storage/topics/topic_path_ops.h"

#include <algorithm>

namespace storage {

std::string display_topic_path(const TopicPath& path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i != 0) out += '/';
        out += path[i];
    }
    return out;
}

TopicPath child_topic_path(const TopicPath& path, std::string_view name) {
    TopicPath out = path;
    out.emplace_back(name);
    return out;
}

TopicPath parent_topic_path(const TopicPath& path) {
    if (path.empty()) return {};
    return TopicPath(path.begin(), path.end() - 1);
}

TopicPath rebase_topic_path(const TopicPath& path, std::size_t k, const TopicPath& prefix) {
    TopicPath out = prefix;
    // A/B/C with `k` 1 and prefix X/Y gives X/Y/B/C; the test keeps begin() + k inside `path`.
    if (path.size() > k) out.insert(out.end(), path.begin() + static_cast<std::ptrdiff_t>(k), path.end());
    return out;
}

bool topic_path_starts_with(const TopicPath& path, const TopicPath& prefix) {
    // The size goes first: std::equal reads as many names from `path` as `prefix` has.
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

}  // namespace storage
