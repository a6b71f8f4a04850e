#pragma once
// The export of one topic tree to a file, without any dialog.

#include <filesystem>

#include "base/error.h"
#include "storage/storage.h"
#include "storage/topic_path.h"

namespace export_html {

// Converts the topic with its subtopics and writes the page to `target`
// with the atomic write; nothing of the notes changes.
[[nodiscard]] base::Status write_topic_html(const storage::Storage& storage, const storage::TopicPath& path,
                                            bool include_contents, const std::filesystem::path& target);

}  // namespace export_html
