#include "editor/images/image_header.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace editor {
namespace {

template <std::size_t N>
bool read_exact(std::istream& in, std::array<std::uint8_t, N>& out) {
    in.read(reinterpret_cast<char*>(out.data()), N);
    return static_cast<std::size_t>(in.gcount()) == N;
}

std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t be32(const std::uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }
std::uint32_t le16(const std::uint8_t* p) { return (std::uint32_t{p[1]} << 8) | p[0]; }
std::uint32_t le24(const std::uint8_t* p) { return le16(p) | (std::uint32_t{p[2]} << 16); }
std::uint32_t le32(const std::uint8_t* p) { return le16(p) | (le16(p + 2) << 16); }

std::optional<ImageSize> sized(std::uint32_t w, std::uint32_t h) {
    if (w == 0 || h == 0) return std::nullopt;
    return ImageSize{w, h};
}

std::optional<ImageSize> png(std::istream& in) {
    std::array<std::uint8_t, 24> b;
    if (!read_exact(in, b) || std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return sized(be32(&b[16]), be32(&b[20]));
}

std::optional<ImageSize> gif(std::istream& in) {
    std::array<std::uint8_t, 10> b;
    if (!read_exact(in, b) ||
        (std::memcmp(b.data(), "GIF87a", 6) != 0 && std::memcmp(b.data(), "GIF89a", 6) != 0))
        return std::nullopt;
    return sized(le16(&b[6]), le16(&b[8]));
}

std::optional<ImageSize> bmp(std::istream& in) {
    std::array<std::uint8_t, 26> b;
    if (!read_exact(in, b) || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    if (le32(&b[14]) == 12) return sized(le16(&b[18]), le16(&b[20]));  // the old core header
    const auto w = static_cast<std::int32_t>(le32(&b[18]));
    const auto h = static_cast<std::int32_t>(le32(&b[22]));  // negative for top-down rows
    if (w <= 0 || h == 0 || h == INT32_MIN) return std::nullopt;
    return sized(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(std::abs(h)));
}

std::optional<ImageSize> jpeg(std::istream& in) {
    std::array<std::uint8_t, 2> soi;
    if (!read_exact(in, soi) || soi[0] != 0xFF || soi[1] != 0xD8) return std::nullopt;
    for (;;) {
        int c = in.get();
        if (c != 0xFF) return std::nullopt;
        while (c == 0xFF) c = in.get();
        if (c == EOF) return std::nullopt;
        const auto marker = static_cast<std::uint8_t>(c);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before the scan
        std::array<std::uint8_t, 2> len;
        if (!read_exact(in, len) || be16(len.data()) < 2) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            std::array<std::uint8_t, 5> f;
            if (!read_exact(in, f)) return std::nullopt;
            return sized(be16(&f[3]), be16(&f[1]));
        }
        in.seekg(be16(len.data()) - 2, std::ios::cur);
        if (!in) return std::nullopt;
    }
}

std::optional<ImageSize> webp(std::istream& in) {
    std::array<std::uint8_t, 30> b;
    if (!read_exact(in, b) || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WEBP", 4) != 0)
        return std::nullopt;
    const std::uint8_t* chunk = b.data() + 12;
    if (std::memcmp(chunk, "VP8X", 4) == 0) return sized(le24(&b[24]) + 1, le24(&b[27]) + 1);
    if (std::memcmp(chunk, "VP8L", 4) == 0) {
        if (b[20] != 0x2F) return std::nullopt;
        const std::uint32_t bits = le32(&b[21]);
        return sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (std::memcmp(chunk, "VP8 ", 4) == 0) {
        if (b[23] != 0x9D || b[24] != 0x01 || b[25] != 0x2A) return std::nullopt;
        return sized(le16(&b[26]) & 0x3FFF, le16(&b[28]) & 0x3FFF);
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> read_header_size(std::istream& in, ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return png(in);
        case ImageFormat::Jpeg:
            return jpeg(in);
        case ImageFormat::Gif:
            return gif(in);
        case ImageFormat::Bmp:
            return bmp(in);
        case ImageFormat::WebP:
            return webp(in);
    }
    return std::nullopt;
}

}  // namespace editor
