/*
 * Finds an image's width and height in the first bytes of its file, at fixed offsets or, for JPEG,
 * by walking the segments. read_header_size wraps the bytes in a cursor that size_of passes to the
 * reader for the format. A read past the end gives that reader a null pointer and records how many
 * bytes were needed. The need is reported only when no size was found, so the caller can read more
 * and parse again from the start.
 */
#include "editor/images/image_header.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace editor {
namespace {

// Reads the start of a file; a read past its end fails and records how many
// bytes it would have needed.
class Bytes {
public:
    explicit Bytes(std::string_view s) : s_(s) {}

    const std::uint8_t* take(std::size_t n) {
        // skip can leave pos_ beyond the end, so that is tested first; otherwise the subtraction
        // would wrap. With 20 bytes and pos_ at 18, take(5) fails, sets wanted_ to 23 and leaves
        // pos_ alone.
        if (pos_ > s_.size() || s_.size() - pos_ < n) {
            wanted_ = pos_ + n;
            return nullptr;
        }
        const auto* p = reinterpret_cast<const std::uint8_t*>(s_.data()) + pos_;
        pos_ += n;
        return p;
    }
    // The next byte, or -1 past the end.
    int get() {
        const std::uint8_t* p = take(1);
        return p == nullptr ? -1 : *p;
    }
    // Not checked against the end: the next take fails and reports the full distance, including
    // the skipped part.
    void skip(std::size_t n) { pos_ += n; }
    [[nodiscard]] std::size_t wanted() const { return wanted_; }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
    std::size_t wanted_ = 0;
};

// The be readers take the high byte first, the le readers the low byte: 01 2C in be16 and 2C 01 in
// le16 both give 300.
std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t be32(const std::uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }
std::uint32_t le16(const std::uint8_t* p) { return (std::uint32_t{p[1]} << 8) | p[0]; }
std::uint32_t le24(const std::uint8_t* p) { return le16(p) | (std::uint32_t{p[2]} << 16); }
std::uint32_t le32(const std::uint8_t* p) { return le16(p) | (le16(p + 2) << 16); }

std::optional<ImageSize> sized(std::uint32_t w, std::uint32_t h) {
    if (w == 0 || h == 0) return std::nullopt;
    return ImageSize{w, h};
}

std::optional<ImageSize> png(Bytes& in) {
    const std::uint8_t* b = in.take(24);
    if (b == nullptr || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // The 8 signature bytes, a 4-byte chunk length and "IHDR" come first, which puts the width at
    // 16 and the height at 20.
    return sized(be32(b + 16), be32(b + 20));
}

std::optional<ImageSize> gif(Bytes& in) {
    const std::uint8_t* b = in.take(10);
    if (b == nullptr || (std::memcmp(b, "GIF87a", 6) != 0 && std::memcmp(b, "GIF89a", 6) != 0))
        return std::nullopt;
    return sized(le16(b + 6), le16(b + 8));
}

std::optional<ImageSize> bmp(Bytes& in) {
    const std::uint8_t* b = in.take(26);
    if (b == nullptr || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    if (le32(b + 14) == 12) return sized(le16(b + 18), le16(b + 20));  // the old core header
    const auto w = static_cast<std::int32_t>(le32(b + 18));
    const auto h = static_cast<std::int32_t>(le32(b + 22));  // negative for top-down rows
    // INT32_MIN has no positive counterpart, so std::abs would overflow on it. A height of -480 is
    // valid and becomes 480.
    if (w <= 0 || h == 0 || h == INT32_MIN) return std::nullopt;
    return sized(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(std::abs(h)));
}

std::optional<ImageSize> jpeg(Bytes& in) {
    const std::uint8_t* soi = in.take(2);
    if (soi == nullptr || soi[0] != 0xFF || soi[1] != 0xD8) return std::nullopt;
    for (;;) {
        // Each round must start on 0xFF. Further 0xFF bytes are padding before the marker code,
        // and the end of input arrives as -1.
        int c = in.get();
        if (c != 0xFF) return std::nullopt;
        while (c == 0xFF) c = in.get();
        if (c < 0) return std::nullopt;
        const auto marker = static_cast<std::uint8_t>(c);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before the scan
        const std::uint8_t* len = in.take(2);
        if (len == nullptr || be16(len) < 2) return std::nullopt;
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditions).
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            const std::uint8_t* f = in.take(5);
            if (f == nullptr) return std::nullopt;
            // The precision byte comes first, then height before width: 08 01 E0 02 80 is 640 ×
            // 480.
            return sized(be16(f + 3), be16(f + 1));
        }
        // The length counts its own two bytes, already taken. Values below 2 were refused above,
        // so this cannot wrap.
        in.skip(be16(len) - 2);
    }
}

std::optional<ImageSize> webp(Bytes& in) {
    const std::uint8_t* b = in.take(30);
    if (b == nullptr || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WEBP", 4) != 0)
        return std::nullopt;
    const std::uint8_t* chunk = b + 12;
    // The extended header stores each side minus one in 24 bits: 7F 02 00 is 639, so the side is
    // 640.
    if (std::memcmp(chunk, "VP8X", 4) == 0) return sized(le24(b + 24) + 1, le24(b + 27) + 1);
    if (std::memcmp(chunk, "VP8L", 4) == 0) {
        if (b[20] != 0x2F) return std::nullopt;
        // Lossless files pack both sides, each minus one, into 14-bit fields, width in the lowest
        // bits.
        const std::uint32_t bits = le32(b + 21);
        return sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (std::memcmp(chunk, "VP8 ", 4) == 0) {
        if (b[23] != 0x9D || b[24] != 0x01 || b[25] != 0x2A) return std::nullopt;
        // The top two bits of each lossy field are a scaling hint, not part of the size.
        return sized(le16(b + 26) & 0x3FFF, le16(b + 28) & 0x3FFF);
    }
    return std::nullopt;
}

std::optional<ImageSize> size_of(Bytes& in, ImageFormat format) {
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

}  // namespace

HeaderRead read_header_size(std::string_view head, ImageFormat format) {
    Bytes in(head);
    HeaderRead read;
    read.size = size_of(in, format);
    if (!read.size) read.wanted = in.wanted();
    return read;
}

}  // namespace editor
