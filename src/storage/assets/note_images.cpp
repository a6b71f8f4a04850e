/*
 * Recycles the images a note refers to, and gathers references from note files on disk. Recycling
 * works on text handed in by the caller: each distinct reference is resolved to a path, and only
 * an existing image file in one of the two permitted places goes on to the bin. Collecting reads
 * the notes itself and appends pairs of note and reference to the caller's vector, without
 * touching an image.
 */
#include "storage/assets/note_images.h"

#include <system_error>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/assets/image_location.h"
#include "storage/assets/image_refs.h"
#include "storage/assets/path_compare.h"
#include "storage/text_file.h"
#include "sys/fs.h"
#include "sys/recycle_bin.h"
#include "sys/walk.h"

namespace fs = std::filesystem;

namespace storage {

bool recycle_image(const fs::path& note_file, const fs::path& section_folder, std::string_view reference) {
    if (!is_image_name(reference)) return false;
    const fs::path p = resolve_image_path(note_file, section_folder, reference);
    if (!sys::is_file(p)) return false;
    // The two places have different conditions: "a.png" may go from the note's own folder, while
    // "sub/a.png" is not a bare name and passes only when it resolves below "assets".
    const bool beside_note = is_bare_image_name(reference) && lies_inside(p, folder_of(note_file));
    if (!beside_note && !lies_inside(p, section_folder / L"assets")) return false;
    return !sys::move_to_recycle_bin(p);
}

void recycle_doc_images(const fs::path& note_file, const fs::path& section_folder, std::string_view text) {
    for (const std::string& reference : extract_image_refs(text)) {
        (void)recycle_image(note_file, section_folder, reference);
    }
}

void collect_doc_images(const fs::path& note_file, std::vector<CollectedImage>& out) {
    const FileRead read = read_text_file(note_file);
    if (!read.ok()) return;
    for (std::string& reference : extract_image_refs(read.bytes))
        out.push_back({note_file, std::move(reference)});
}

void collect_subtree_images(const fs::path& folder, std::vector<CollectedImage>& out) {
    // Links are followed; one that leads back up the tree ends the walk there.
    sys::walk(folder, sys::Links::follow, [&](const sys::WalkStep& step) {
        if (!step.entry.folder && step.entry.path.extension() == L".txt")
            collect_doc_images(step.entry.path, out);
        return true;
    });
}

}  // namespace storage
