// Storing pasted images: PNG bytes as they are, RGBA pixels through the encoder.
#include "platform/clipboard/png_file.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "editor/images/image_decoder.h"
#include "support/fixture.h"

namespace {

using platform::clipboard::RgbaPixels;
using Bytes = std::vector<std::uint8_t>;

// Varied enough that the encoded file is many times the 8 KiB write buffer.
RgbaPixels pattern(std::uint32_t w, std::uint32_t h) {
    // The width is widened to size_t before multiplying, so the byte count is not computed in 32
    // bits.
    RgbaPixels p{w, h, Bytes(std::size_t{w} * h * 4)};
    // A fixed seed gives the same pixels on each run, and unsigned overflow in the step below
    // wraps by definition.
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < p.rgba.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the lowest bits of such a generator repeat after a few steps.
        p.rgba[i] = static_cast<std::uint8_t>(seed >> 16);
    }
    return p;
}

TEST(PngFile, PixelsComeBackExactlyWithTheirAlpha) {
    testing_support::TempDir dir;
    // The largest size comes last because the length check after the loop reads the file it
    // leaves: 300 × 200 × 4 = 240000 bytes before encoding.
    for (const auto& [w, h] : {std::pair{1u, 1u}, std::pair{3u, 2u}, std::pair{300u, 200u}}) {
        const RgbaPixels pixels = pattern(w, h);
        const auto path = dir / "out.png";
        ASSERT_TRUE(platform::clipboard::write_png_file(path, pixels).ok()) << w;
        EXPECT_EQ(editor::read_image_size(path), (std::pair{w, h}));
        // Decoding at the image's own size involves no scaling, so the bytes can be compared
        // exactly.
        const auto decoded = editor::decode_image(path, w, h);
        ASSERT_TRUE(decoded.has_value()) << w;
        EXPECT_EQ(decoded->pixels, pixels.rgba) << w;
    }
    EXPECT_GT(testing_support::read_file(dir / "out.png").size(), 8192u * 4);
}

TEST(PngFile, BytesReplaceAFileExactly) {
    testing_support::TempDir dir;
    const auto path = dir / "x.png";
    // The old file is much longer than the seven new bytes, so any remainder would show.
    testing_support::write_file(path, std::string(5000, 'o'));
    // The zero byte shows that writing does not stop at a terminator.
    const Bytes bytes = {0x89, 'P', 'N', 'G', 0, 1, 2};
    ASSERT_TRUE(platform::clipboard::write_file_bytes(path, bytes).ok());
    EXPECT_EQ(testing_support::read_file(path), std::string(bytes.begin(), bytes.end()));
}

TEST(PngFile, AFileThatCannotBeCreatedIsAnErrorNamingIt) {
    testing_support::TempDir dir;
    // The parent directory does not exist, so neither writer can create the file.
    const auto path = dir / "missing/x.png";
    const std::string quoted = base::utf8::quoted_path(path);
    const auto encoded = platform::clipboard::write_png_file(path, pattern(2, 2));
    ASSERT_FALSE(encoded.ok());
    EXPECT_EQ(encoded.error().message, quoted);
    EXPECT_FALSE(encoded.error().causes.empty());
    const auto written = platform::clipboard::write_file_bytes(path, Bytes{1, 2, 3});
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message, quoted);
    // Pixels of the wrong length are refused before any file is made.
    EXPECT_FALSE(platform::clipboard::write_png_file(dir / "bad.png", {2, 2, Bytes(15)}).ok());
    EXPECT_FALSE(testing_support::exists(dir / "bad.png"));
}

}  // namespace
