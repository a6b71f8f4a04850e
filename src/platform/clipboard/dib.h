#pragma once
// A device-independent bitmap block from the clipboard (CF_DIB, CF_DIBV5)
// read into 8-bit RGBA rows. Pure: the block comes from another program, so
// every size and offset in it is checked against the block itself.

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace platform::clipboard {

struct RgbaPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // R, G, B, A (straight alpha), rows top to bottom
};

// Why a block gives no image.
enum class DibRefusal : std::uint8_t {
    TooShort,     // under 40 bytes
    Width,        // not above 0
    Height,       // 0
    BitDepth,     // neither 24 nor 32 bits per pixel
    Compression,  // neither BI_RGB nor BI_BITFIELDS
    Truncated,    // the rows run past the end of the block
    TooLarge,     // the pixels would not fit in memory
};

using DibResult = std::variant<RgbaPixels, DibRefusal>;

// The one entry point: the bytes of one block, whatever they hold.
[[nodiscard]] DibResult parse_dib(std::span<const std::uint8_t> block);

}  // namespace platform::clipboard
