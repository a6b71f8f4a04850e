#include <system_error>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/assets/image_refs.h"
#include "storage/assets/note_images.h"
#include "storage/assets/path_compare.h"
#include "storage/atomic_write.h"
#include "storage/text_file.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace storage {

void move_images_with_doc(const fs::path& old_file, const fs::path& new_file) {
    const fs::path old_folder = folder_of(old_file);
    const fs::path new_folder = folder_of(new_file);
    if (same_path(old_folder, new_folder)) return;
    const FileRead read = read_text_file(new_file);
    if (!read.ok()) return;
    const std::string& text = read.bytes;
    std::string edited = text;
    for (const std::string& reference : extract_image_refs(text)) {
        if (!is_bare_image_name(reference)) continue;
        const fs::path src = old_folder / base::utf8::to_path(reference);
        if (!sys::is_file(src)) continue;
        std::string name = reference;
        if (sys::is_file(new_folder / base::utf8::to_path(name))) {
            const std::size_t dot = reference.rfind('.');
            const std::string stem = reference.substr(0, dot);
            const std::string ext = reference.substr(dot + 1);
            for (unsigned long long n = 1;; ++n) {
                name = i18n::i18n_format("{}-{}.{}", {stem, n, ext});
                if (!sys::exists(new_folder / base::utf8::to_path(name))) break;
            }
        }
        (void)sys::create_folders(new_folder);
        if (!sys::is_folder_following_links(new_folder)) continue;
        const fs::path dst = new_folder / base::utf8::to_path(name);
        if (sys::rename_no_replace(src, dst)) {
            if (sys::copy_file_no_replace(src, dst)) continue;
            if (sys::remove_file(src)) continue;
        }
        if (name != reference) edited = rewrite_image_ref(edited, reference, name);
    }
    if (edited != text) (void)write_file_atomic(new_file, edited);
}

}  // namespace storage
