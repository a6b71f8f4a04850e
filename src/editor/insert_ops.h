#pragma once
// Inserts: the time divider at the end of the document and image lines.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/datetime.h"
#include "base/error.h"
#include "editor/editor_state.h"
#include "storage/assets/image_location.h"

namespace editor {

// 100 characters: "─" runs around " <stamp> ", the first run the shorter.
[[nodiscard]] std::string time_divider_line(std::string_view stamp);
// A divider line whose stamp has the shape DDDD-DD-DD DD:DD:DD, with nothing else on the line.
[[nodiscard]] bool is_empty_divider(std::string_view line);
// Appends a divider stamped with `local_now` at the end of the document,
// replacing a divider under which nothing was written.
void insert_time_divider(EditorState& state, const base::datetime::DateTime& local_now);

// The image line for a reference; a natural size wider than the limit
// (never below 200) is scaled down to it.
[[nodiscard]] std::string image_line_text(std::string_view reference,
                                          std::optional<std::pair<std::uint32_t, std::uint32_t>> natural_size,
                                          float width_limit);
// Inserts the image line on a line of its own at the caret.
void insert_image_line(EditorState& state, std::string_view reference,
                       std::optional<std::pair<std::uint32_t, std::uint32_t>> natural_size,
                       float width_limit);

// The lower-cased extension of a chosen image file, or the error that its
// format is not supported.
[[nodiscard]] base::Result<std::string> chosen_image_extension(const std::filesystem::path& chosen);
// Copies a chosen image to its place beside the notes (no temporary file).
[[nodiscard]] base::Status copy_image_file(const std::filesystem::path& from,
                                           const std::filesystem::path& to);

using NaturalSizeReader =
    std::function<std::optional<std::pair<std::uint32_t, std::uint32_t>>(const std::filesystem::path&)>;
// The insert-image command after the user chose a file: checks its format,
// copies it into the location under a fresh name, reads the copy's size and
// inserts its image line. On an error nothing is inserted; the command shows
// it inside its own message.
[[nodiscard]] base::Status insert_image_file(EditorState& state, const std::filesystem::path& chosen,
                                             const storage::ImageLocation& location,
                                             const NaturalSizeReader& natural_size, float width_limit);

}  // namespace editor
