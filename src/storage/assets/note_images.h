#pragma once
// The images that belong to a note: sending them to the Recycle Bin with the
// note or when the note stops referencing them, gathering them before a
// topic subtree goes, and taking them along when the note's file moves.
// Images are moved or recycled only when they lie inside the note's own
// folder (bare names) or the section's "assets" folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sys/result.h"

namespace storage {

struct CollectedImage {
    std::filesystem::path note_file;
    std::string reference;
};

// `section_folder` is <root>/<section>, not its "assets" folder.
[[nodiscard]] bool recycle_image(const std::filesystem::path& note_file,
                                 const std::filesystem::path& section_folder, std::string_view reference);
void recycle_doc_images(const std::filesystem::path& note_file, const std::filesystem::path& section_folder,
                        std::string_view text);

void collect_doc_images(const std::filesystem::path& note_file, std::vector<CollectedImage>& out);
// Every note file below the folder, "assets" folders included; links are
// followed but no folder is entered twice.
void collect_subtree_images(const std::filesystem::path& folder, std::vector<CollectedImage>& out);

// Called after a note's file moved: its bare-name images follow it from the
// old folder to the new one, renamed "<stem>-<n>.<ext>" when the name is
// taken there, and the note's references are rewritten to the new names.
// Failures skip the image; nothing is reported.
void move_images_with_doc(const std::filesystem::path& old_file, const std::filesystem::path& new_file);

// The same in two halves around the move of the note's file, so that a crash
// at any point leaves every image beside the note wherever the note is: each
// image first gets its name in the new folder as well (a hard link, else a
// copy on the disk), and loses the old one once the note has moved.
struct ImageMove {
    struct Image {
        std::string reference;
        std::string name;  // in the new folder
        std::filesystem::path source;
        std::filesystem::path target;
    };
    std::vector<Image> images;
};
// Before the note moves from `old_file` to `new_file`. Fails when the note
// cannot be read: moved then, it could leave its images behind.
[[nodiscard]] sys::Result<ImageMove> start_image_move(const std::filesystem::path& old_file,
                                                      const std::filesystem::path& new_file);
// After it moved: the old names go and renamed references are rewritten.
void finish_image_move(const ImageMove& move, const std::filesystem::path& new_file);
// It did not move: the new names go again.
void cancel_image_move(const ImageMove& move);

}  // namespace storage
