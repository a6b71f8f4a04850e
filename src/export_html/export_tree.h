#pragma once
// A topic and all its subtopics, open and closed, read from the storage
// folder and converted, with every image that may be embedded as a data URI.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "export_html/data_uri_cache.h"
#include "export_html/export_node.h"
#include "storage/storage.h"
#include "storage/topic_path.h"

namespace export_html {

// The node of the topic with all its descendants; `counter` numbers the
// sections of the run in pre-order. A topic that cannot be read is exported
// empty, its children still are.
[[nodiscard]] ExportNode export_topic_html(const storage::Storage& storage,
                                           const std::filesystem::path& topics,
                                           const storage::TopicPath& path, DataUriCache& cache,
                                           std::uint64_t& counter);

// The data URI of one image reference of the note `note_file` (empty when
// the topic has no file), or none when it is not embedded: a ".." part, a
// network or device path, a file outside the note's folder and the topics'
// "assets" folder, a file that cannot be read, or bytes that are no image.
// The text lives in the cache.
[[nodiscard]] std::optional<std::string_view> embed_image(const std::filesystem::path& note_file,
                                                          const std::filesystem::path& topics,
                                                          std::string_view reference, DataUriCache& cache);

}  // namespace export_html
