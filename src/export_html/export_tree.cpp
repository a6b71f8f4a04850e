#include "export_html/export_tree.h"

#include <utility>
#include <vector>

#include "base/utf8.h"
#include "export_html/convert.h"
#include "export_html/html_text.h"
#include "storage/assets/image_location.h"
#include "storage/assets/image_refs.h"
#include "storage/assets/path_compare.h"
#include "storage/text_file.h"
#include "storage/topics/topic_tree.h"

namespace fs = std::filesystem;

namespace export_html {
namespace {

bool climbs_out(std::string_view reference) {
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = reference.find('/', start);
        if (reference.substr(start, slash == std::string_view::npos ? slash : slash - start) == "..")
            return true;
        if (slash == std::string_view::npos) return false;
        start = slash + 1;
    }
}

// The rule for moving an image applies to embedding it too: a bare name
// beside the note, or a file in the section's "assets" folder.
bool within_note_scope(const fs::path& file, const fs::path& note_file, const fs::path& topics,
                       std::string_view reference) {
    if (!note_file.empty() && storage::is_bare_image_name(reference) &&
        storage::lies_inside(file, storage::folder_of(note_file)))
        return true;
    return storage::lies_inside(file, topics / L"assets");
}

// Reads the topic's own file: the walk already found it, and locating every
// topic again would list its folders once more.
ExportNode export_one(const storage::TopicPath& path, const fs::path& file, bool closed,
                      const fs::path& topics, DataUriCache& cache, std::uint64_t& counter) {
    ExportNode node;
    node.id.append("t").append(std::to_string(++counter));
    node.title = path.empty() ? std::string() : path.back();
    node.closed = closed;
    if (file.empty()) return node;
    const storage::FileRead text = storage::read_text_file(file);
    const ImageSource images = [&](const editor::ImageLine& image) {
        return embed_image(file, topics, image.path, cache);
    };
    convert_topic_text(text.ok() ? std::string_view(text.bytes) : std::string_view(), node, images);
    return node;
}

}  // namespace

std::optional<std::string_view> embed_image(const fs::path& note_file, const fs::path& topics,
                                            std::string_view reference, DataUriCache& cache) {
    if (climbs_out(reference) || storage::is_remote_reference(reference)) return std::nullopt;
    std::string r(reference);
    const fs::path file = note_file.empty() ? topics / base::utf8::to_path(r)
                                            : storage::resolve_image_path(note_file, topics, reference);
    if (file.empty() || !within_note_scope(file, note_file, topics, reference)) return std::nullopt;
    const storage::FileRead read = storage::read_file(file);
    if (!read.ok() || !has_image_signature(read.bytes)) return std::nullopt;
    return cache.data_uri(read.bytes, image_mime_type(reference));
}

ExportNode export_topic_html(const storage::Storage& storage, const fs::path& topics,
                             const storage::TopicPath& path, DataUriCache& cache, std::uint64_t& counter) {
    const auto info = storage::topic_info(storage, path);
    ExportNode root = info.ok() ? export_one(path, info->file, info->closed, topics, cache, counter)
                                : export_one(path, fs::path(), false, topics, cache, counter);

    // The walk lists the subtree once, in pre-order with open children
    // before closed ones, and enters a linked folder only once, so a link
    // that leads back up the tree cannot make the export run for ever.
    std::vector<storage::TopicEntry> below;
    storage::list_all_topic_entries(storage, path, below);
    std::vector<ExportNode*> stack{&root};
    for (const storage::TopicEntry& entry : below) {
        while (stack.size() > 1 && stack.size() - 1 + path.size() >= entry.path.size()) stack.pop_back();
        ExportNode* parent = stack.back();
        parent->children.push_back(export_one(entry.path, entry.file, entry.closed, topics, cache, counter));
        stack.push_back(&parent->children.back());
    }
    return root;
}

}  // namespace export_html
