#pragma once
// Pasting an image from the clipboard into the open note: the "PNG" format
// stored as it is, else a device-independent bitmap encoded as PNG, beside
// the note (or in the section's "assets" folder), with its image line at
// the caret.

#include <cstdint>

#include "app/app_state.h"
#include "base/error.h"
#include "editor/editor_state.h"
#include "platform/clipboard/image.h"
#include "storage/assets/image_location.h"

namespace ui {

// Ctrl+V and the editor menu's Paste run it when the clipboard holds no
// text. Does nothing without a usable image; a failure to store the file
// becomes the pending error, which the caller shows as after any action.
void paste_clipboard_image(app::AppState& state);

// The widest a new image line may be shown, in device-independent pixels.
[[nodiscard]] float image_width_limit(std::int32_t view_width, std::uint32_t dpi);

// Writes the image as a new PNG file at the location and inserts its image
// line at the caret. On an error nothing is inserted (a file already created
// may stay).
[[nodiscard]] base::Status store_clipboard_image(editor::EditorState& editor,
                                                 const platform::clipboard::ClipboardImage& image,
                                                 const storage::ImageLocation& location, float width_limit);

}  // namespace ui
