#pragma once
// Pasting an image from the clipboard into the open note: the "PNG" format
// stored as it is, else a device-independent bitmap encoded as PNG, beside
// the note (or in the section's "assets" folder), with its image line at
// the caret.

#include "app/app_state.h"

namespace ui {

// Ctrl+V and the editor menu's Paste run it when the clipboard holds no
// text. Does nothing without a usable image; a failure to store the file
// becomes the pending error, which the caller shows as after any action.
void paste_clipboard_image(app::AppState& state);

}  // namespace ui
