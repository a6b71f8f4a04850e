// Clipboard bitmaps read into RGBA rows, on blocks built byte by byte.
#include "platform/clipboard/dib.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "support/image_bytes.h"

namespace {

using platform::clipboard::DibRefusal;
using platform::clipboard::parse_dib;
using platform::clipboard::RgbaPixels;
using testing_support::dib_block;
using testing_support::DibHeader;
using Bytes = std::vector<std::uint8_t>;

// A refusal becomes a non-fatal failure and an empty image, so the calling test carries on and its
// pixel comparison fails as well. ADD_FAILURE is used because the fatal ASSERT macros only compile
// in functions returning void.
RgbaPixels parsed(const Bytes& block) {
    auto result = parse_dib(block);
    if (auto* refusal = std::get_if<DibRefusal>(&result)) {
        ADD_FAILURE() << "refused: " << static_cast<int>(*refusal);
        return {};
    }
    return std::get<RgbaPixels>(std::move(result));
}

// An empty optional means the block was accepted, so comparing the result with an expected refusal
// also fails when the parser reads a block it should turn down.
std::optional<DibRefusal> refusal_of(const Bytes& block) {
    const auto result = parse_dib(block);
    if (const auto* refusal = std::get_if<DibRefusal>(&result)) return *refusal;
    return std::nullopt;
}

TEST(ClipboardDib, BottomUp24BitRowsComeOutUprightAndOpaqueWithThePaddingSkipped) {
    // Width 3: 9 bytes of pixels and 3 of padding per row. Stored bottom row first.
    const Bytes rows = {
        // bottom row: B G R ×3, padding
        1,
        2,
        3,
        4,
        5,
        6,
        7,
        8,
        9,
        0xEE,
        0xEE,
        0xEE,
        // top row
        10,
        11,
        12,
        13,
        14,
        15,
        16,
        17,
        18,
        0xEE,
        0xEE,
        0xEE,
    };
    // Rows are padded to a multiple of four bytes, so 3 × 3 = 9 bytes take 12. The first pixel
    // expected is 12, 11, 10, 255: it comes from the second stored row (10, 11, 12) with blue and
    // red swapped and an opaque alpha added. A reader stepping 9 bytes would bring 0xEE into the
    // result.
    const RgbaPixels image = parsed(dib_block({.width = 3, .height = 2, .bits = 24}, rows));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.rgba, (Bytes{12, 11, 10, 255, 15, 14, 13, 255, 18, 17, 16, 255,  //
                                 3,  2,  1,  255, 6,  5,  4,  255, 9,  8,  7,  255}));
}

// The alpha rule is decided over the whole image, not per pixel, which is why the two halves of
// this test treat a zero alpha byte differently.
TEST(ClipboardDib, TopDown32BitKeepsStraightAlphaAndAnAllZeroAlphaMeansOpaque) {
    // The negative height marks the top row as stored first. Because 128 and 255 occur, the zero
    // alphas are kept as real transparency, and colours are not scaled by alpha: 40, 50, 60 at 128
    // comes out as 60, 50, 40.
    const Bytes some_alpha = {10, 20, 30, 0,   40, 50, 60, 128,  // top row
                              70, 80, 90, 255, 1,  2,  3,  0};
    EXPECT_EQ(parsed(dib_block({.width = 2, .height = -2, .bits = 32}, some_alpha)).rgba,
              (Bytes{30, 20, 10, 0, 60, 50, 40, 128, 90, 80, 70, 255, 3, 2, 1, 0}));

    // Every fourth byte is zero here, so the alpha is taken as unused and becomes 255. The height
    // is positive, so the pixel stored second comes out first.
    const Bytes no_alpha = {10, 20, 30, 0, 40, 50, 60, 0};
    EXPECT_EQ(parsed(dib_block({.width = 1, .height = 2, .bits = 32}, no_alpha)).rgba,
              (Bytes{60, 50, 40, 255, 30, 20, 10, 255}));
}

TEST(ClipboardDib, TheHeaderSizeAndTheBitFieldMasksLocateThePixels) {
    // The alpha of 9 is neither 0 nor 255, so it survives only if these exact four bytes are read
    // as the pixel.
    const Bytes pixel = {1, 2, 3, 9};
    // A 32-bit BI_BITFIELDS block: three masks follow the header and are skipped unread.
    Bytes masks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    // The pixel starts 12 bytes after the header. If the masks were not skipped, the first one
    // would be read as the pixel and come out as 255, 0, 0, 255.
    masks.insert(masks.end(), pixel.begin(), pixel.end());
    EXPECT_EQ(parsed(dib_block({.width = 1, .height = 1, .bits = 32, .compression = 3}, masks)).rgba,
              (Bytes{3, 2, 1, 9}));
    // Version 2 to 5 headers hold the masks themselves: the pixels start right after the header.
    for (const std::uint32_t header_size : {52u, 56u, 108u, 124u}) {
        // Both compression values must give the same pixel. Skipping another 12 bytes for value 3
        // would run past the four bytes that follow the header and end in a refusal.
        for (const std::uint32_t compression : {0u, 3u}) {
            EXPECT_EQ(parsed(dib_block({.header_size = header_size,
                                        .width = 1,
                                        .height = 1,
                                        .bits = 32,
                                        .compression = compression},
                                       pixel))
                          .rgba,
                      (Bytes{3, 2, 1, 9}))
                << header_size << " " << compression;
        }
    }
    // 24 bits with BI_BITFIELDS: nothing is skipped.
    EXPECT_EQ(parsed(dib_block({.width = 1, .height = 1, .bits = 24, .compression = 3}, {1, 2, 3, 0})).rgba,
              (Bytes{3, 2, 1, 255}));
    // Bytes after the rows are ignored.
    EXPECT_EQ(parsed(dib_block({.width = 1, .height = 1, .bits = 24}, {1, 2, 3, 0, 7, 7, 7})).rgba,
              (Bytes{3, 2, 1, 255}));
}

// Each block is meant to fail for one reason, and the expected refusal says which check has to
// catch it.
TEST(ClipboardDib, RefusesBlocksItCannotRead) {
    // The magnitude of this value, 2147483648, does not fit a signed 32-bit integer, so a top-down
    // height cannot simply be negated in that type.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        Bytes block;
        DibRefusal refusal;
    };
    // Twelve bytes are enough for the small one-row images below, so those cases are refused for
    // the header field under test and not for missing pixels.
    const Bytes one_row(12, 0);
    Bytes short_header = dib_block({.width = 1, .height = 1}, {});
    // One byte less than the 40 a block needs before its header can be read.
    short_header.resize(39);
    // The large values probe the arithmetic. 0xFFFFFFF4 plus 12 mask bytes is exactly 2^32, which
    // would wrap to 0 in 32 bits and seem to lie inside the block. For the widest and tallest
    // image, 0x7FFFFFFF × 4 × 0x80000000 is 2^64 − 2^33, which still fits unsigned 64 bits but not
    // signed ones.
    const Case cases[] = {
        {"39 bytes", short_header, DibRefusal::TooShort},
        {"empty", {}, DibRefusal::TooShort},
        {"width 0", dib_block({.width = 0, .height = 1}, one_row), DibRefusal::Width},
        {"negative width", dib_block({.width = -3, .height = 1}, one_row), DibRefusal::Width},
        {"height 0", dib_block({.width = 1, .height = 0}, one_row), DibRefusal::Height},
        {"16 bits", dib_block({.width = 1, .height = 1, .bits = 16}, one_row), DibRefusal::BitDepth},
        {"8 bits", dib_block({.width = 1, .height = 1, .bits = 8}, one_row), DibRefusal::BitDepth},
        {"RLE8", dib_block({.width = 1, .height = 1, .bits = 24, .compression = 1}, one_row),
         DibRefusal::Compression},
        {"PNG inside", dib_block({.width = 1, .height = 1, .bits = 32, .compression = 5}, one_row),
         DibRefusal::Compression},
        {"one byte short", dib_block({.width = 3, .height = 1}, Bytes(11, 0)), DibRefusal::Truncated},
        {"masks missing", dib_block({.width = 1, .height = 1, .bits = 32, .compression = 3}, Bytes(4, 0)),
         DibRefusal::Truncated},
        {"header past the end", dib_block({.header_size = 0xFFFFFFFF, .width = 1, .height = 1}, one_row),
         DibRefusal::Truncated},
        {"header past the end, bit fields",
         dib_block({.header_size = 0xFFFFFFF4, .width = 1, .height = 1, .bits = 32, .compression = 3},
                   one_row),
         DibRefusal::Truncated},
        {"widest, tallest", dib_block({.width = kMax, .height = kMin, .bits = 32}, one_row),
         DibRefusal::Truncated},
        {"tallest bottom-up", dib_block({.width = 1, .height = kMax}, one_row), DibRefusal::Truncated},
        {"most negative height", dib_block({.width = 1, .height = kMin}, one_row), DibRefusal::Truncated},
        // The row size alone (0x7FFFFFFF × 3 bytes) passes 32 bits.
        {"wide row", dib_block({.width = kMax, .height = 1}, one_row), DibRefusal::Truncated},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal_of(c.block), c.refusal) << c.what;
}

// Cutting a good block at each possible length shows that no missing byte goes unnoticed, whether
// it belongs to the header, the masks or the last row.
TEST(ClipboardDib, EveryShorterPrefixOfAGoodBlockIsRefused) {
    for (const auto& header : {DibHeader{.width = 3, .height = -2, .bits = 24},
                               DibHeader{.width = 2, .height = 3, .bits = 32, .compression = 3}}) {
        // Both images hold 24 bytes of pixels: 2 rows of 9 bytes padded to 12, and 3 rows of 2 ×
        // 4. The second has 12 bytes of masks in front of them.
        const std::size_t pixel_bytes = header.bits == 24 ? 24 : 12 + 24;
        const Bytes good = dib_block(header, Bytes(pixel_bytes, 0x5A));
        // The full block has to parse first. Otherwise the refusals in the loop could come from a
        // bad header and prove nothing about the length.
        ASSERT_FALSE(refusal_of(good).has_value());
        for (std::size_t n = 0; n < good.size(); ++n) {
            const Bytes prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
            // The refusal changes at 40 bytes: shorter prefixes lack a whole header, longer ones
            // have a readable header but lack masks or pixels.
            EXPECT_EQ(refusal_of(prefix), n < 40 ? DibRefusal::TooShort : DibRefusal::Truncated) << n;
        }
    }
}

}  // namespace
