/*
 * Builds the whole page in memory before the target is touched, with a new image cache and section
 * counter for each call, so that the exported topic itself is "t1".
 */
#include "export_html/export_file.h"

#include "export_html/export_tree.h"
#include "export_html/page.h"
#include "storage/atomic_write.h"

namespace export_html {

base::Status write_topic_html(const storage::Storage& storage, const storage::TopicPath& path,
                              bool include_contents, const std::filesystem::path& target) {
    DataUriCache cache;
    std::uint64_t counter = 0;
    const ExportNode node = export_topic_html(storage, storage.root / L"topics", path, cache, counter);
    return storage::write_file_atomic(target, build_html_page(node, include_contents));
}

}  // namespace export_html
