#pragma once
// Where a note's images live: beside the note, or in the section's "assets"
// folder; the name of a new image; the file a reference points at.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/datetime.h"
#include "base/error.h"
#include "storage/storage.h"

namespace storage {

// <root>/diary/assets for 0 (and any unknown value), topics for 1, memos for 2.
[[nodiscard]] std::filesystem::path section_assets_dir(const std::filesystem::path& root,
                                                       std::uint8_t section);

struct ImageLocation {
    std::filesystem::path folder;  // where the new file goes
    std::string prefix;            // put before its name in the reference
};

// `open_doc_file` is the open document's file, or null when none is open.
[[nodiscard]] ImageLocation new_image_location(const std::filesystem::path* open_doc_file,
                                               const std::filesystem::path& root, std::uint8_t section);
[[nodiscard]] ImageLocation new_image_location(const OpenDoc* open_doc, const std::filesystem::path& root,
                                               std::uint8_t section);

[[nodiscard]] base::Status ensure_image_dir(const std::filesystem::path& folder);

// "<%Y%m%d-%H%M%S>.<ext>", or "<stamp>-<n>.<ext>" with the first free n.
[[nodiscard]] std::string unique_image_name(const std::filesystem::path& folder, std::string_view extension);
[[nodiscard]] std::string unique_image_name_at(const std::filesystem::path& folder,
                                               std::string_view extension,
                                               const base::datetime::DateTime& time);

// A network share or device path, which is never opened.
[[nodiscard]] bool is_remote_reference(std::string_view reference);

// The image file of a reference: beside the note first, then below the
// section folder (<root>/<section>, not its "assets"); when neither is a
// file, the candidate beside the note. A network or device reference gives
// the empty path, which opens nothing.
[[nodiscard]] std::filesystem::path resolve_image_path(const std::filesystem::path& note_file,
                                                       const std::filesystem::path& section_folder,
                                                       std::string_view reference);

}  // namespace storage
