/*
 * Turns straight RGBA bytes into a bitmap held in its own memory DC, and manages the lifetime of
 * the pair. rgba_to_dib checks the sizes, writes premultiplied pixels into a DIB section and
 * selects it into a new DC. The handles move into the result only after the last step succeeds, so
 * a failure returns an empty DibBitmap. Destruction and move assignment both release through
 * reset.
 */
#include "platform/gdi/bitmap.h"

#include <limits>
#include <utility>

namespace platform::gdi {

DibBitmap::DibBitmap(DibBitmap&& other) noexcept
    : ok(std::exchange(other.ok, false)),
      hdc(std::move(other.hdc)),
      hbitmap(std::move(other.hbitmap)),
      previous(std::exchange(other.previous, nullptr)),
      width(std::exchange(other.width, 0)),
      height(std::exchange(other.height, 0)) {}

DibBitmap& DibBitmap::operator=(DibBitmap&& other) noexcept {
    if (this != &other) {
        // Must come first: the old bitmap is still selected into the old DC, and assigning over
        // the handles directly would skip putting `previous` back.
        reset();
        ok = std::exchange(other.ok, false);
        hdc = std::move(other.hdc);
        hbitmap = std::move(other.hbitmap);
        previous = std::exchange(other.previous, nullptr);
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
    }
    return *this;
}

void DibBitmap::reset() {
    if (hdc && previous != nullptr) SelectObject(hdc.get(), previous);
    previous = nullptr;
    hdc.reset();
    hbitmap.reset();
    ok = false;
    width = 0;
    height = 0;
}

BgraPixel premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Adding 127 rounds to nearest: 201 at alpha 128 is 25728, and (25728 + 127) / 255 gives 101
    // where plain division gives 100. Alpha 255 leaves a value unchanged.
    auto scale = [a](std::uint8_t c) { return static_cast<std::uint8_t>((unsigned{c} * a + 127) / 255); };
    return {scale(b), scale(g), scale(r), a};
}

DibBitmap rgba_to_dib(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
    DibBitmap out;
    if (width == 0 || height == 0) return out;
    // Width and height must also fit the signed fields of the header.
    if (width > static_cast<std::uint32_t>(std::numeric_limits<LONG>::max()) ||
        height > static_cast<std::uint32_t>(std::numeric_limits<LONG>::max())) {
        return out;
    }
    const std::uint64_t pixels = std::uint64_t{width} * height;
    // The LONG limits keep the product below 2^62, so neither it nor the byte count wraps. A 2 × 3
    // image needs exactly 24 bytes.
    if (pixels > std::numeric_limits<std::uint64_t>::max() / 4 || rgba.size() != pixels * 4) return out;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // A negative height makes the DIB top-down, so the first RGBA row lands at the top.
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap section(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section || bits == nullptr) return out;

    auto* dst = static_cast<std::uint8_t*>(bits);
    // At 32 bits a pixel the DIB rows need no padding, so one running index serves both buffers.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        BgraPixel p = premultiply(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
        dst[i] = p.b;
        dst[i + 1] = p.g;
        dst[i + 2] = p.r;
        dst[i + 3] = p.a;
    }

    UniqueDc dc(CreateCompatibleDC(nullptr));
    if (!dc) return out;
    HGDIOBJ previous = SelectObject(dc.get(), section.get());
    if (previous == nullptr || previous == HGDI_ERROR) return out;

    out.hdc = std::move(dc);
    out.hbitmap = std::move(section);
    out.previous = previous;
    out.width = width;
    out.height = height;
    out.ok = true;
    return out;
}

}  // namespace platform::gdi
