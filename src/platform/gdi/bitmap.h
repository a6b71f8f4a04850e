#pragma once
// A 32-bit premultiplied bitmap selected into its own memory DC, ready for
// AlphaBlend. Made on the image decode threads, used on the UI thread.

#include <windows.h>

#include <cstdint>
#include <span>

#include "platform/gdi/gdi_handle.h"

namespace platform::gdi {

struct DibBitmap {
    bool ok = false;
    UniqueDc hdc;
    UniqueBitmap hbitmap;        // top-down DIB section, bytes B, G, R, A, colour premultiplied
    HGDIOBJ previous = nullptr;  // what the bitmap replaced in `hdc`
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    DibBitmap() = default;
    DibBitmap(DibBitmap&& other) noexcept;
    DibBitmap& operator=(DibBitmap&& other) noexcept;
    DibBitmap(const DibBitmap&) = delete;
    DibBitmap& operator=(const DibBitmap&) = delete;
    // The bitmap cannot be deleted while selected: put `previous` back, drop
    // the DC, then the bitmap.
    ~DibBitmap() { reset(); }
    void reset();
};

// One RGBA8 pixel as the DIB stores it: B, G, R premultiplied by A (rounded), then A.
struct BgraPixel {
    std::uint8_t b, g, r, a;
};
[[nodiscard]] BgraPixel premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// `ok` is false unless width and height are positive and `rgba` holds exactly
// width × height × 4 bytes, and when GDI refuses the section or the DC.
[[nodiscard]] DibBitmap rgba_to_dib(std::uint32_t width, std::uint32_t height,
                                    std::span<const std::uint8_t> rgba);

}  // namespace platform::gdi
