#pragma once
// An image on the clipboard: the registered "PNG" format as it is, else a
// device-independent bitmap (CF_DIBV5, then CF_DIB) converted to RGBA.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "platform/clipboard/dib.h"

namespace platform::clipboard {

// The bytes of a PNG file, stored unchanged.
struct PngBytes {
    std::vector<std::uint8_t> bytes;
};

using ClipboardImage = std::variant<PngBytes, RgbaPixels>;

// The id of the registered format "PNG"; 0 when it cannot be registered.
[[nodiscard]] UINT png_clipboard_format();

// The quick test before any work: "PNG", CF_DIBV5 or CF_DIB is offered.
[[nodiscard]] bool clipboard_has_image();

// Copies the image out with the clipboard open only for the copy; none when
// the clipboard is busy or holds no usable image.
[[nodiscard]] std::optional<ClipboardImage> read_clipboard_image(HWND owner);

}  // namespace platform::clipboard
