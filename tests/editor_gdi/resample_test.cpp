#include "editor/images/resample.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Grey rows: every channel of a pixel holds the same value.
std::vector<std::uint8_t> grey(const std::vector<int>& values) {
    std::vector<std::uint8_t> out;
    for (int v : values)
        for (int c = 0; c < 4; ++c) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

std::vector<int> first_channel(const std::vector<std::uint8_t>& rgba) {
    std::vector<int> out;
    for (std::size_t i = 0; i < rgba.size(); i += 4) out.push_back(rgba[i]);
    return out;
}

TEST(Resample, TriangleFilterAlongOneAxis) {
    struct Case {
        std::vector<int> in;
        std::uint32_t out_w;
        std::vector<int> out;
    } cases[] = {
        {{0, 255}, 4, {0, 64, 191, 255}},  // enlarging interpolates linearly
        {{0, 0, 255, 255}, 2, {36, 219}},  // shrinking widens the kernel by the factor 2
        {{10, 20, 30}, 3, {10, 20, 30}},   // same size: unchanged
        {{0, 255}, 1, {128}},              // weights normalised
        {{255, 255, 255, 255, 255, 255, 255}, 3, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        const auto got =
            editor::resample_triangle(grey(c.in), static_cast<std::uint32_t>(c.in.size()), 1, c.out_w, 1);
        EXPECT_EQ(first_channel(got), c.out);
        // Columns and rows are treated alike.
        const auto tall =
            editor::resample_triangle(grey(c.in), 1, static_cast<std::uint32_t>(c.in.size()), 1, c.out_w);
        EXPECT_EQ(first_channel(tall), c.out);
    }
}

TEST(Resample, ChannelsStayApartAndBadSizesGiveNothing) {
    const std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 0};  // opaque red, clear blue
    const auto one = editor::resample_triangle(px, 2, 1, 1, 1);
    EXPECT_EQ(one, (std::vector<std::uint8_t>{128, 0, 128, 128}));  // straight alpha, averaged per channel
    const auto big = editor::resample_triangle(px, 2, 1, 3, 2);
    EXPECT_EQ(big.size(), 3u * 2 * 4);
    EXPECT_TRUE(editor::resample_triangle(px, 3, 1, 1, 1).empty());
    EXPECT_TRUE(editor::resample_triangle(px, 2, 1, 0, 1).empty());
    EXPECT_TRUE(editor::resample_triangle({}, 0, 0, 1, 1).empty());
}

}  // namespace
