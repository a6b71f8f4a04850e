/*
 * Assembles image data in memory with chosen sizes and fields. dib_block writes little-endian
 * header fields at fixed offsets into a buffer sized beforehand, whereas png_file appends
 * big-endian chunks one after another and closes each with a crc32.
 */
#pragma once
// Image blocks built byte by byte, as another program would hand them over:
// device-independent bitmaps for the clipboard and small PNG files.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

// Writes the low byte first, so 0x1234 becomes 34 12. The buffer must already reach at + 2 bytes.
inline void put_u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct DibHeader {
    std::uint32_t header_size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
};

// The header, zero-filled to `header_size` bytes (at least 40; a size past
// 124 is only written, as a hostile block would), followed by `tail` as it is.
inline std::vector<std::uint8_t> dib_block(const DibHeader& h, const std::vector<std::uint8_t>& tail) {
    // A size of 12 or 200 still goes into the header field, but the buffer gets 40 header bytes,
    // enough for the fields written below; 108 gets 108.
    const std::size_t head = h.header_size < 40 || h.header_size > 124 ? 40 : h.header_size;
    std::vector<std::uint8_t> out(head + tail.size(), 0);
    for (std::size_t i = 0; i < tail.size(); ++i) out[head + i] = tail[i];
    put_u32(out, 0, h.header_size);
    put_u32(out, 4, static_cast<std::uint32_t>(h.width));
    put_u32(out, 8, static_cast<std::uint32_t>(h.height));
    put_u16(out, 12, 1);
    put_u16(out, 14, h.bits);
    put_u32(out, 16, h.compression);
    return out;
}

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// An 8-bit RGBA PNG of the given pixels (rows top to bottom), its data in
// stored (uncompressed) deflate blocks.
inline std::vector<std::uint8_t> png_file(std::uint32_t width, std::uint32_t height,
                                          const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int i = 3; i >= 0; --i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    // The length counts the data alone, while the checksum covers the type and the data.
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        be32(out, crc32(body.data(), body.size()));
    };
    std::vector<std::uint8_t> ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    // Bit depth 8, colour type 6 for RGBA, then the standard compression and filter methods and no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);

    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        // rgba must hold width * height * 4 bytes; widening y first keeps the product in size_t.
        const auto* row = rgba.data() + std::size_t{y} * width * 4;
        raw.insert(raw.end(), row, row + std::size_t{width} * 4);
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    // A stored block holds at most 65535 bytes, so 70000 bytes become 65535 marked 0 and 4465
    // marked 1 as the last. The body runs once even when there are no rows, because the stream
    // needs a final block.
    do {
        const std::size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, filter bytes included, ends the zlib stream.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    be32(z, (b << 16) | a);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

}  // namespace testing_support
