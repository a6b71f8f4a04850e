#pragma once
// Text forms and arithmetic of topic paths. Pure.

#include <cstddef>
#include <string>
#include <string_view>

#include "storage/topic_path.h"

namespace storage {

// The names joined with "/", no escaping; the empty path gives "".
[[nodiscard]] std::string display_topic_path(const TopicPath& path);
[[nodiscard]] inline std::string display_topic_path_ref(const TopicPath& path) {
    return display_topic_path(path);
}

[[nodiscard]] TopicPath child_topic_path(const TopicPath& path, std::string_view name);
// The empty path stays empty.
[[nodiscard]] TopicPath parent_topic_path(const TopicPath& path);
// `prefix` followed by the names of `path` after its first `k`.
[[nodiscard]] TopicPath rebase_topic_path(const TopicPath& path, std::size_t k, const TopicPath& prefix);
// Whether `path` is `prefix` or lies below it.
[[nodiscard]] bool topic_path_starts_with(const TopicPath& path, const TopicPath& prefix);

}  // namespace storage
