/*
 * Offers the clipboard's image as either PNG bytes or RGBA pixels, preferring the PNG because it
 * needs no conversion. The read has two phases: raw bytes are copied while the clipboard is open,
 * then a bitmap block goes through parse_dib once it is closed. Other programs are therefore not
 * kept waiting during the pixel conversion.
 */
#include "platform/clipboard/image.h"

#include <span>
#include <utility>

#include "platform/clipboard/text.h"

namespace platform::clipboard {

namespace {

// The clipboard must be open. The handle stays the clipboard's property, so it is copied from and
// not freed.
std::optional<std::vector<std::uint8_t>> copy_format(UINT format) {
    HANDLE memory = GetClipboardData(format);
    if (memory == nullptr) return std::nullopt;
    return read_global_memory(memory);
}

}  // namespace

UINT png_clipboard_format() { return RegisterClipboardFormatW(L"PNG"); }

bool clipboard_has_image() {
    const UINT png = png_clipboard_format();
    return (png != 0 && IsClipboardFormatAvailable(png)) || IsClipboardFormatAvailable(CF_DIBV5) ||
           IsClipboardFormatAvailable(CF_DIB);
}

std::optional<ClipboardImage> read_clipboard_image(HWND owner) {
    std::optional<std::vector<std::uint8_t>> dib;
    {
        const OpenedClipboard clipboard(owner);
        if (!clipboard.is_open()) return std::nullopt;
        const UINT png = png_clipboard_format();
        if (png != 0 && IsClipboardFormatAvailable(png)) {
            // An unreadable or empty PNG falls through to the bitmap formats.
            if (auto bytes = copy_format(png); bytes && !bytes->empty()) return PngBytes{std::move(*bytes)};
        }
        if (IsClipboardFormatAvailable(CF_DIBV5)) {
            dib = copy_format(CF_DIBV5);
        } else if (IsClipboardFormatAvailable(CF_DIB)) {
            dib = copy_format(CF_DIB);
        }
    }
    // Converted only after the clipboard is closed again.
    if (!dib) return std::nullopt;
    DibResult parsed = parse_dib(std::span<const std::uint8_t>(*dib));
    if (auto* pixels = std::get_if<RgbaPixels>(&parsed)) return std::move(*pixels);
    return std::nullopt;
}

}  // namespace platform::clipboard
