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

}  // namespace storage
