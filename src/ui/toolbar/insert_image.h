#pragma once
// The toolbar's image button: the user picks an image file, which is copied
// beside the notes and referenced from a new image line at the caret.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/app_state.h"

namespace ui::toolbar {

// Asks for the file (none when the user cancelled), given where to start.
using ChooseImageFile =
    std::function<std::optional<std::filesystem::path>(const std::optional<std::filesystem::path>& start)>;

// True when an image line went in. Failures are shown at once in a box;
// the document is then unchanged.
bool insert_image_from_file(app::AppState& state, const ChooseImageFile& choose);
// With the shell's file picker.
bool insert_image_from_file(app::AppState& state);

}  // namespace ui::toolbar
