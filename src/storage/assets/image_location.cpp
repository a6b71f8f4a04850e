/*
 * Chooses the folder and reference prefix for a new image, and turns a reference found in a note
 * back into a file path. With a document open, images go beside it under a bare name; with none
 * open they go to the section's assets folder. Resolving tries the matching two places, note
 * folder first.
 */
#include "storage/assets/image_location.h"

#include <algorithm>
#include <system_error>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace storage {

fs::path section_assets_dir(const fs::path& root, std::uint8_t section) {
    return section_dir(root, section) / L"assets";
}

ImageLocation new_image_location(const fs::path* open_doc_file, const fs::path& root, std::uint8_t section) {
    if (open_doc_file == nullptr) return {section_assets_dir(root, section), "assets/"};
    fs::path folder = open_doc_file->parent_path();
    // A path that is only a file name has no parent, so the current directory stands in.
    if (folder.empty()) folder = L".";
    return {folder, ""};
}

ImageLocation new_image_location(const OpenDoc* open_doc, const fs::path& root, std::uint8_t section) {
    return new_image_location(open_doc ? &open_doc->path : nullptr, root, section);
}

base::Status ensure_image_dir(const fs::path& folder) {
    const std::error_code ec = sys::create_folders(folder);
    // An error matters only when no usable folder is there afterwards; a link to a folder is
    // accepted.
    if (ec && !sys::is_folder_following_links(folder)) {
        return base::make_error(i18n::i18n_format(i18n::pick("Failed to create the folder for the image: {}",
                                                             "创建图片所在目录失败：{}"),
                                                  {base::utf8::quoted_path(folder)}),
                                ec);
    }
    return {};
}

bool is_remote_reference(std::string_view reference) {
    std::string r(reference);
    // Slashes are unified first, so //srv/a.png is caught like \\srv\a.png.
    std::replace(r.begin(), r.end(), '/', '\\');
    return r.rfind("\\\\", 0) == 0 || r.rfind("\\??\\", 0) == 0;
}

namespace {

fs::path reference_path(std::string_view reference) {
    std::string r(reference);
    std::replace(r.begin(), r.end(), '/', '\\');
    return base::utf8::to_path(r);
}

}  // namespace

fs::path resolve_image_path(const fs::path& note_file, const fs::path& section_folder,
                            std::string_view reference) {
    if (is_remote_reference(reference)) return {};
    const fs::path r = reference_path(reference);
    const fs::path note_folder = note_file.parent_path();
    // Joining an absolute path replaces the left side, so a reference to C:\p\a.png resolves to
    // itself.
    const fs::path c1 = note_folder.empty() ? r : note_folder / r;
    if (sys::is_file(c1)) return c1;
    const fs::path c2 = section_folder / r;
    if (sys::is_file(c2)) return c2;
    return c1;
}

}  // namespace storage
