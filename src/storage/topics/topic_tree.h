#pragma once
// The topic tree on disk: where a topic's files are, its children in display
// order, whole subtrees, counts and reading a topic.
// The tree keeps no state; every call reads the folders and meta.txt anew.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/datetime.h"
#include "base/error.h"
#include "storage/storage.h"
#include "storage/topic_path.h"

namespace storage {

struct TopicLocation {
    std::filesystem::path container;  // the folder that lists the topic
    std::filesystem::path folder;     // the folder that holds its file
    std::filesystem::path file;
    bool closed = false;
};

struct TopicEntry {
    TopicPath path;
    std::filesystem::path file;
    std::optional<std::uint32_t> scroll_line;
    base::datetime::DateTime modified;  // recorded, else the file's last-write time
    std::optional<base::datetime::DateTime> closed_at;
    bool closed = false;
};

struct TopicChildren {
    std::vector<TopicEntry> open;
    std::vector<TopicEntry> closed;
};

// A name that can address a topic: not empty, ".", or "..", which would make
// a container its own subtopic folder or reach above it.
[[nodiscard]] bool is_addressable_topic_name(const std::string& name);

[[nodiscard]] std::optional<TopicLocation> locate_topic(const std::filesystem::path& root,
                                                        const TopicPath& path);
// The folder of the closed-topics tree that holds <name>.txt: the "Closed"
// folder itself or one of its quarter folders (year folders are not searched).
[[nodiscard]] std::optional<std::filesystem::path> find_closed_topic(const std::filesystem::path& closed_dir,
                                                                     const std::string& name);
// The container of the path's children (it need not exist); none when the
// topic is missing.
[[nodiscard]] std::optional<std::filesystem::path> topic_children_dir(const std::filesystem::path& root,
                                                                      const TopicPath& path);

[[nodiscard]] TopicChildren list_topic_children(const Storage& storage, const TopicPath& path);

// The same children, listed from `dir` (the path's subtopic folder, already
// known), with what the listing showed of each child, open ones first.
struct ChildLookup {
    // The subtopic folder a lookup of the child's path lands on: none for a
    // closed topic lying directly in a year folder, which no lookup finds.
    std::optional<std::filesystem::path> dir;
    bool exists = false;  // the listing showed a folder there
};
struct ListedChildren {
    TopicChildren children;
    std::vector<bool> recorded_modified;  // its `modified` came from meta.txt
    std::vector<ChildLookup> lookups;
};
[[nodiscard]] ListedChildren list_topic_children_in(const Storage& storage, const TopicPath& path,
                                                    const std::filesystem::path& dir);

// Every topic below the path, each right before its own subtree; open
// children before closed ones. A linked folder is entered once at most.
void list_all_topics(const Storage& storage, const TopicPath& path,
                     std::vector<std::pair<TopicPath, std::filesystem::path>>& out);
// The same walk with each topic's whole entry (its closed flag included).
void list_all_topic_entries(const Storage& storage, const TopicPath& path, std::vector<TopicEntry>& out);
// The path itself (when it exists) and every descendant, depth first.
void collect_subtree_topics(const Storage& storage, const TopicPath& path, std::vector<TopicPath>& out);

[[nodiscard]] bool topic_has_children(const std::filesystem::path& root, const TopicPath& path);
// The topic and every text file below its subtopic folder; 0 when missing.
[[nodiscard]] std::uint64_t count_subtree_topics(const std::filesystem::path& root, const TopicPath& path);

[[nodiscard]] base::Result<std::string> read_topic(const std::filesystem::path& root, const TopicPath& path);
[[nodiscard]] base::Result<TopicEntry> topic_info(const Storage& storage, const TopicPath& path);

// <closed>/<YYYY>/Q<n> of the date-time's own calendar date.
[[nodiscard]] std::filesystem::path closed_quarter_dir(const std::filesystem::path& closed_dir,
                                                       const base::datetime::DateTime& time);

[[nodiscard]] base::Error err_topic_missing(const TopicPath& path);
[[nodiscard]] base::Error err_target_topic_missing(const TopicPath& path);
[[nodiscard]] base::Error err_delete_topic(const std::filesystem::path& file);

}  // namespace storage
