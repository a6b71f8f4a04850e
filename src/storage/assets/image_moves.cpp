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

namespace {

// The image's data under its new name too: a hard link costs nothing; a copy
// must be on the disk before the old name may go.
bool second_name(const fs::path& source, const fs::path& target) {
    if (!sys::link_file_no_replace(source, target)) return true;
    if (sys::copy_file_no_replace(source, target)) return false;
    if (!sys::flush_file(target)) return true;
    (void)sys::remove_file(target);
    return false;
}

// The same file under both names: a hard link that a stopped move made. A
// file that only holds the same bytes may be another note's image.
bool is_same_image(const fs::path& a, const fs::path& b) {
    const auto id_a = sys::file_id(a);
    const auto id_b = sys::file_id(b);
    return id_a && id_b && *id_a == *id_b;
}

// Each bare-name image of `text` lying in the old folder gets its name in the
// new one.
ImageMove second_names(const std::string& text, const fs::path& old_file, const fs::path& new_file) {
    ImageMove move;
    const fs::path old_folder = folder_of(old_file);
    const fs::path new_folder = folder_of(new_file);
    if (same_path(old_folder, new_folder)) return move;
    for (const std::string& reference : extract_image_refs(text)) {
        if (!is_bare_image_name(reference)) continue;
        const fs::path src = old_folder / base::utf8::to_path(reference);
        if (!sys::is_file(src)) continue;
        std::string name = reference;
        const fs::path same_name = new_folder / base::utf8::to_path(name);
        // Given its new name already by a move that a crash stopped.
        if (is_same_image(src, same_name)) {
            move.images.push_back({reference, std::move(name), src, same_name});
            continue;
        }
        if (sys::is_file(same_name)) {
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
        if (!second_name(src, dst)) continue;
        move.images.push_back({reference, std::move(name), src, dst});
    }
    return move;
}

}  // namespace

sys::Result<ImageMove> start_image_move(const fs::path& old_file, const fs::path& new_file) {
    const FileRead read = read_text_file(old_file);
    // A note that is not text names no image; one that cannot be read might.
    if (read.error == not_utf8_error()) return ImageMove{};
    if (!read.ok()) return read.error;
    return second_names(read.bytes, old_file, new_file);
}

void finish_image_move(const ImageMove& move, const fs::path& new_file) {
    // An old name that cannot go leaves the image in both folders.
    for (const ImageMove::Image& image : move.images) (void)sys::remove_file(image.source);
    bool renamed = false;
    for (const ImageMove::Image& image : move.images) renamed = renamed || image.name != image.reference;
    if (!renamed) return;
    const FileRead read = read_text_file(new_file);
    if (!read.ok()) return;
    std::string edited = read.bytes;
    for (const ImageMove::Image& image : move.images) {
        if (image.name != image.reference) edited = rewrite_image_ref(edited, image.reference, image.name);
    }
    if (edited != read.bytes) (void)write_file_atomic(new_file, edited);
}

void cancel_image_move(const ImageMove& move) {
    for (const ImageMove::Image& image : move.images) (void)sys::remove_file(image.target);
}

void move_images_with_doc(const fs::path& old_file, const fs::path& new_file) {
    const FileRead read = read_text_file(new_file);
    if (!read.ok()) return;
    finish_image_move(second_names(read.bytes, old_file, new_file), new_file);
}

}  // namespace storage
