/*
 * Draws with the GDI helpers into a small off-screen bitmap and judges the result by reading
 * pixels back. The fixture gives each test a fresh white canvas, and a region counts as untouched
 * when no pixel in it differs from white. The tests also fix what the helpers leave behind in the
 * DC: the rounded rectangle puts the brush and pen back, while the text line leaves its font
 * selected and the background mode transparent.
 */
#include "platform/gdi/draw.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog/kit.h"
#include "platform/gdi/gdi_handle.h"

namespace {

using namespace platform::gdi;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 60 × 30 white canvas in a memory DC.
class Canvas : public testing::Test {
protected:
    void SetUp() override {
        WindowDc screen(nullptr);
        // The bitmap is made to match the screen DC because a new memory DC holds a monochrome
        // bitmap, and one made to match that could not keep the colours.
        bitmap_.reset(CreateCompatibleBitmap(screen.get(), 60, 30));
        dc_.reset(CreateCompatibleDC(screen.get()));
        ASSERT_TRUE(bitmap_ && dc_);
        previous_ = SelectObject(dc_.get(), bitmap_.get());
        RECT all{0, 0, 60, 30};
        FillRect(dc_.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Puts the DC's first bitmap back before the members are destroyed, so the canvas bitmap is no
    // longer selected when it is deleted.
    void TearDown() override { SelectObject(dc_.get(), previous_); }

    // The right and bottom edges are exclusive, as in GDI rectangles, so the default area covers x
    // 0 to 59 and y 0 to 29.
    int pixels_not(COLORREF color, RECT area = {0, 0, 60, 30}) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) n += GetPixel(dc_.get(), x, y) != color;
        return n;
    }

    UniqueBitmap bitmap_;
    UniqueDc dc_;
    HGDIOBJ previous_ = nullptr;
};

TEST_F(Canvas, RoundRectFillsBordersAndRestoresTheDc) {
    HGDIOBJ brush = GetCurrentObject(dc_.get(), OBJ_BRUSH);
    HGDIOBJ pen = GetCurrentObject(dc_.get(), OBJ_PEN);
    fill_round_rect(dc_.get(), RECT{10, 5, 50, 25}, 6, RGB(0, 200, 0), true, RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(dc_.get(), 30, 15), RGB(0, 200, 0));
    EXPECT_EQ(GetPixel(dc_.get(), 30, 5), RGB(200, 0, 0));  // the top edge is the border
    EXPECT_EQ(GetPixel(dc_.get(), 5, 15), kWhite);
    EXPECT_EQ(GetCurrentObject(dc_.get(), OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(dc_.get(), OBJ_PEN), pen);

    fill_round_rect(dc_.get(), RECT{10, 5, 50, 25}, 6, RGB(0, 0, 200), false, RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(dc_.get(), 30, 5), RGB(0, 0, 200));  // no border without the flag
}

TEST_F(Canvas, EmptyRectanglesDrawNothing) {
    // In order: no width, right before left, no height, bottom above top. Black is used for
    // drawing, so a single stray pixel would be counted.
    const RECT empties[] = {{20, 5, 20, 25}, {20, 5, 10, 25}, {10, 15, 50, 15}, {10, 20, 50, 10}};
    for (const RECT& r : empties) {
        fill_round_rect(dc_.get(), r, 4, RGB(0, 0, 0), true, RGB(0, 0, 0));
        frame_rect_blue(dc_.get(), r);
        draw_text_line(dc_.get(), "", r, nullptr, RGB(0, 0, 0), DT_LEFT);
    }
    draw_text_line(dc_.get(), "", RECT{0, 0, 60, 30}, nullptr, RGB(0, 0, 0), DT_LEFT);
    EXPECT_EQ(pixels_not(kWhite), 0);
}

TEST_F(Canvas, BlueFrameIsOnePixelWide) {
    frame_rect_blue(dc_.get(), RECT{10, 5, 50, 25});
    EXPECT_EQ(GetPixel(dc_.get(), 10, 15), RGB(0, 0, 255));
    // The last pixel inside a rectangle ending at 50, 25 is 49, 24.
    EXPECT_EQ(GetPixel(dc_.get(), 49, 24), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc_.get(), 11, 15), kWhite);
    EXPECT_EQ(pixels_not(kWhite, RECT{11, 6, 49, 24}), 0);
}

TEST_F(Canvas, TextLineIsAlignedAndTransparent) {
    auto font = platform::dialog::dialog_font(96, 9);
    const RECT left_half{0, 0, 30, 30}, right_half{30, 0, 60, 30};
    draw_text_line(dc_.get(), "日i", RECT{0, 0, 60, 30}, font.get(), RGB(0, 0, 0), DT_LEFT);
    EXPECT_GT(pixels_not(kWhite, left_half), 0);
    EXPECT_EQ(pixels_not(kWhite, right_half), 0);
    EXPECT_EQ(GetBkMode(dc_.get()), TRANSPARENT);
    EXPECT_EQ(GetCurrentObject(dc_.get(), OBJ_FONT), font.get());

    // Wipes the left-aligned text, whose pixels would otherwise be counted in the left half.
    RECT all{0, 0, 60, 30};
    FillRect(dc_.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw_text_line(dc_.get(), "日i", all, font.get(), RGB(0, 0, 0), DT_RIGHT);
    EXPECT_EQ(pixels_not(kWhite, left_half), 0);
    EXPECT_GT(pixels_not(kWhite, right_half), 0);
    // Vertically centred: nothing in the top and bottom rows.
    EXPECT_EQ(pixels_not(kWhite, RECT{0, 0, 60, 4}), 0);
    EXPECT_EQ(pixels_not(kWhite, RECT{0, 26, 60, 30}), 0);
    // The font is still selected in the DC, so a stock font replaces it before the local handle
    // deletes it.
    SelectObject(dc_.get(), GetStockObject(SYSTEM_FONT));
}

}  // namespace
