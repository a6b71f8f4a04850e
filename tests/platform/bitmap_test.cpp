/*
 * Checks the conversion of RGBA bytes into a 32-bit GDI bitmap, from the arithmetic of a single
 * pixel up to a real blend. The conversion has to refuse sizes that do not match the byte count,
 * store rows top-down as premultiplied BGRA, and return the bitmap already selected into its own
 * memory DC. The later tests cover ownership: a move empties the source, a reset frees both
 * handles, and a bitmap made on a worker thread works on another one.
 */
#include "platform/gdi/bitmap.h"

#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::gdi::rgba_to_dib;

TEST(Premultiply, RoundsEachChannelByAlpha) {
    struct Case {
        std::uint8_t r, g, b, a;
        std::uint8_t out_b, out_g, out_r;
    };
    // Outputs are listed blue first, as the bitmap stores them. Adding 127 rounds to the nearest
    // value: in the last case red gives (1 × 127 + 127) / 255 = 0, while green gives (2 × 127 +
    // 127) / 255 = 1.
    const Case cases[] = {
        {200, 100, 50, 128, 25, 50, 100},  // (c × a + 127) / 255
        {200, 100, 50, 255, 50, 100, 200}, {200, 100, 50, 0, 0, 0, 0},
        {255, 255, 255, 1, 1, 1, 1},       {1, 2, 3, 127, 1, 1, 0},
    };
    for (const Case& c : cases) {
        auto p = platform::gdi::premultiply(c.r, c.g, c.b, c.a);
        // The casts make the channels print as numbers; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a));
        EXPECT_EQ(p.b, c.out_b);
        EXPECT_EQ(p.g, c.out_g);
        EXPECT_EQ(p.r, c.out_r);
        EXPECT_EQ(p.a, c.a);
    }
}

TEST(RgbaToDib, RefusesEmptySizesAndWrongByteCounts) {
    struct Case {
        std::uint32_t width, height;
        std::size_t bytes;
    };
    // The empty sizes come with 0 bytes, which matches their product, so a byte-count check alone
    // would let them through. A 2×2 image needs exactly 16 bytes. In the last case the product is
    // 2^34, which a 32-bit calculation wraps to 0, just the count passed.
    const Case cases[] = {{0, 1, 0},
                          {1, 0, 0},
                          {0, 0, 0},
                          {2, 2, 15},
                          {2, 2, 17},
                          {2, 2, 8},
                          // width × height × 4 wraps a 32-bit product to 4.
                          {0x40000001u, 1, 4},
                          {0x80000000u, 2, 0}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba(c.bytes, 0x80);
        auto dib = rgba_to_dib(c.width, c.height, rgba);
        EXPECT_FALSE(dib.ok) << c.width << "x" << c.height << " with " << c.bytes;
        // A refused conversion must not hand back a half-made pair of handles.
        EXPECT_FALSE(dib.hdc);
        EXPECT_FALSE(dib.hbitmap);
    }
}

TEST(RgbaToDib, StoresTopDownPremultipliedBgraSelectedInItsDc) {
    const std::vector<std::uint8_t> rgba = {200, 100, 50, 128, 10, 20, 30, 255,  // top row
                                            1,   2,   3,  0,   9,  8,  7,  255};
    auto dib = rgba_to_dib(2, 2, rgba);
    ASSERT_TRUE(dib.ok);
    EXPECT_EQ(dib.width, 2u);
    EXPECT_EQ(dib.height, 2u);
    // The DC is ready to be a blend source without the caller selecting anything.
    EXPECT_EQ(GetCurrentObject(dib.hdc.get(), OBJ_BITMAP), dib.hbitmap.get());

    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION just for bitmaps made as DIB sections; for others it
    // returns the smaller BITMAP size. The check therefore comes before bmBits is read.
    ASSERT_EQ(GetObjectW(dib.hbitmap.get(), sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBmih.biBitCount, 32);
    std::vector<std::uint8_t> bits(16);
    // Two pixels of 4 bytes give 8-byte rows, already a multiple of 4, so there is no padding and
    // both rows can be copied at once.
    std::memcpy(bits.data(), section.dsBm.bmBits, bits.size());
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{25, 50, 100, 128, 30, 20, 10, 255, 0, 0, 0, 0, 7, 8, 9, 255}));
    // Top-down: the first row of the input is the top row of the bitmap.
    EXPECT_EQ(GetPixel(dib.hdc.get(), 1, 0), RGB(10, 20, 30));
    // Both probed pixels are opaque, so premultiplying left their colours unchanged.
    EXPECT_EQ(GetPixel(dib.hdc.get(), 1, 1), RGB(9, 8, 7));
}

TEST(RgbaToDib, ReleasingFreesTheBitmapAndTheDc) {
    std::vector<std::uint8_t> rgba(4 * 3 * 4, 0xFF);
    auto dib = rgba_to_dib(4, 3, rgba);
    ASSERT_TRUE(dib.ok);
    // Raw copies of the handles are kept to ask GDI about them after their owner has let them go.
    HBITMAP bitmap = dib.hbitmap.get();
    HDC dc = dib.hdc.get();
    auto moved = std::move(dib);
    // The source must give up its state, or two owners would free the same handles.
    EXPECT_FALSE(dib.ok);
    EXPECT_EQ(moved.hbitmap.get(), bitmap);
    moved.reset();
    // A bitmap still selected into a DC survives DeleteObject; this shows it was selected out first.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(GetObjectType(dc), 0u);
}

}  // namespace

namespace {

TEST(RgbaToDib, MadeOnAWorkerThreadBlendsOnThisOne) {
    // Half-transparent red over white, as the image decode threads hand bitmaps over.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128};
    platform::gdi::DibBitmap dib;
    std::thread worker([&] { dib = rgba_to_dib(2, 2, rgba); });
    // The worker has ended before the bitmap is read, so the handles must outlive the thread that
    // made them.
    worker.join();
    ASSERT_TRUE(dib.ok);

    platform::gdi::WindowDc screen(nullptr);
    // Made compatible with the screen and not with the memory DC below: a new memory DC holds a
    // 1×1 monochrome bitmap, and a canvas matching it would have no colours.
    platform::gdi::UniqueBitmap canvas(CreateCompatibleBitmap(screen.get(), 4, 4));
    platform::gdi::UniqueDc dc(CreateCompatibleDC(screen.get()));
    platform::gdi::SelectedObject selected(dc.get(), canvas.get());
    RECT all{0, 0, 4, 4};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A constant alpha of 255 leaves the per-pixel alpha in charge, and AC_SRC_ALPHA expects
    // premultiplied colours. Red is stored as 128, and white adds 255 × 127 / 255 = 127, which
    // gives 255; green and blue get just the 127.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(dc.get(), 0, 0, 2, 2, dib.hdc.get(), 0, 0, 2, 2, blend));
    COLORREF blended = GetPixel(dc.get(), 1, 1);
    EXPECT_EQ(GetRValue(blended), 255);
    EXPECT_NEAR(GetGValue(blended), 127, 1);
    EXPECT_NEAR(GetBValue(blended), 127, 1);
    // Outside the 2×2 blend, so it must still be white.
    EXPECT_EQ(GetPixel(dc.get(), 3, 3), RGB(255, 255, 255));
}

}  // namespace
