#include "platform/clipboard/dib.h"

#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>

namespace platform::clipboard {

namespace {

constexpr std::size_t kMinBlock = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
// The three colour masks of a 32-bit BI_BITFIELDS block follow a header too
// short to hold them; from the 52-byte header on (V2 to V5) they are inside
// it, and the pixels start right after the header.
constexpr std::uint64_t kMaskBytes = 12;
constexpr std::uint32_t kHeaderWithMasks = 52;

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::int32_t i32_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(u32_at(b, at));
}

std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

DibResult parse_dib(std::span<const std::uint8_t> block) {
    if (block.size() < kMinBlock) return DibRefusal::TooShort;
    const std::uint32_t header_size = u32_at(block, 0);
    const std::int32_t width = i32_at(block, 4);
    const std::int32_t height = i32_at(block, 8);
    const std::uint16_t bits = u16_at(block, 14);
    const std::uint32_t compression = u32_at(block, 16);
    if (width <= 0) return DibRefusal::Width;
    if (height == 0) return DibRefusal::Height;
    if (bits != 24 && bits != 32) return DibRefusal::BitDepth;
    if (compression != kBiRgb && compression != kBiBitfields) return DibRefusal::Compression;

    // All in 64 bits: a 32-bit width times 32 bits and a 32-bit row count
    // times a stride of at most 2^33 stay below 2^64.
    const std::uint64_t w = static_cast<std::uint32_t>(width);
    const std::uint64_t h =
        static_cast<std::uint64_t>(height < 0 ? -std::int64_t{height} : std::int64_t{height});
    const bool masks_follow = bits == 32 && compression == kBiBitfields && header_size < kHeaderWithMasks;
    const std::uint64_t offset = std::uint64_t{header_size} + (masks_follow ? kMaskBytes : 0);
    const std::uint64_t stride = (bits * w + 31) / 8 / 4 * 4;
    const std::uint64_t rows_bytes = stride * h;
    if (rows_bytes > block.size() || offset > block.size() - rows_bytes) return DibRefusal::Truncated;

    const std::uint64_t pixel_count = w * h;
    if (pixel_count > std::numeric_limits<std::size_t>::max() / 4) return DibRefusal::TooLarge;
    RgbaPixels out;
    try {
        out.rgba.resize(static_cast<std::size_t>(pixel_count * 4));
    } catch (const std::bad_alloc&) {
        return DibRefusal::TooLarge;
    } catch (const std::length_error&) {
        return DibRefusal::TooLarge;
    }
    out.width = static_cast<std::uint32_t>(w);
    out.height = static_cast<std::uint32_t>(h);

    const std::size_t step = bits / 8;
    const std::uint8_t* pixels = block.data() + offset;
    std::uint8_t* dst = out.rgba.data();
    bool any_alpha = false;
    for (std::uint64_t r = 0; r < h; ++r) {
        const std::uint64_t source_row = height < 0 ? r : h - 1 - r;
        const std::uint8_t* src = pixels + source_row * stride;
        if (step == 4) {
            for (std::uint64_t x = 0; x < w; ++x, src += 4, dst += 4) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = src[3];
                any_alpha |= src[3] != 0;
            }
        } else {
            for (std::uint64_t x = 0; x < w; ++x, src += 3, dst += 4) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = 255;
            }
        }
    }
    // Many programs leave the alpha bytes of a 32-bit bitmap at 0: that means opaque.
    if (bits == 32 && !any_alpha) {
        for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    }
    return out;
}

}  // namespace platform::clipboard
