#pragma once
// Changes of the topic tree: create, rename, move, close and reopen. Each
// keeps a topic's file, its subtopic folder and the metadata of everything
// it moved together; the note's bare-name images follow its file. Renames
// never replace anything already at the target.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"
#include "storage/storage.h"
#include "storage/topic_path.h"

namespace storage {

// The cleaned name; "Closed" and "assets" are refused in any ASCII letter
// case, as the file system folds case.
[[nodiscard]] base::Result<std::string> validate_topic_name(std::string_view text);
// An open or closed topic of that name exists in the container.
[[nodiscard]] bool topic_name_taken(const std::filesystem::path& container, const std::string& name);

[[nodiscard]] base::Result<TopicPath> create_topic(const Storage& topics, const TopicPath& parent,
                                                   std::string_view text);
[[nodiscard]] base::Result<TopicPath> rename_topic(const Storage& topics, const TopicPath& path,
                                                   std::string_view text);
// `target` is the new parent (empty for the top level); gives the new path,
// the source itself when nothing moved.
[[nodiscard]] base::Result<TopicPath> move_topic(const Storage& topics, const TopicPath& source,
                                                 const TopicPath& target);
[[nodiscard]] base::Status close_topic(const Storage& topics, const TopicPath& path);
[[nodiscard]] base::Status reopen_topic(const Storage& topics, const TopicPath& path);

[[nodiscard]] base::Status set_topic_closed(const Storage& topics, const TopicPath& path,
                                            const std::filesystem::path& from,
                                            const std::filesystem::path& to, bool closing);
[[nodiscard]] base::Status move_topic_files(const Storage& topics, const TopicPath& path,
                                            const std::filesystem::path& from,
                                            const std::filesystem::path& to);

// Removes the empty folders below `dir` and then `dir` and its parents while
// they are empty, up to but not including `stop`; "assets" folders and links
// are never entered or removed.
void prune_empty_dirs_up(const std::filesystem::path& dir, const std::filesystem::path& stop);
void remove_empty_subdirs(const std::filesystem::path& dir);
// True when the folder cannot be read or holds no entry.
[[nodiscard]] bool dir_is_empty(const std::filesystem::path& dir);

}  // namespace storage
