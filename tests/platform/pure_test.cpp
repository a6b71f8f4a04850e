// The window-free parts of the platform layer.
#include <limits>

#include <gtest/gtest.h>

#include "platform/dialog/metrics.h"
#include "platform/dpi.h"
#include "platform/line_ends.h"

namespace {

TEST(DpiOverride, AcceptsOnlyPlainUnsignedDecimalNumbers) {
    struct Case {
        const char* value;
        std::optional<std::uint32_t> parsed;
    };
    // The largest 32-bit value is accepted and the next one is refused, not wrapped. One plus sign
    // and leading zeros are allowed, while spaces, signs without digits and full-width digits are
    // not. Small values such as 0 and 50 parse normally, because the lower limit is applied in a
    // separate step.
    const Case cases[] = {
        {"144", 144u},
        {"+120", 120u},
        {"50", 50u},
        {"0", 0u},
        {"4294967295", 4294967295u},
        {"00096", 96u},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"-5", std::nullopt},
        {" 120", std::nullopt},
        {"120 ", std::nullopt},
        {"12a", std::nullopt},
        {"4294967296", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"++1", std::nullopt},
        {"１２０", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::parse_dpi_override(c.value), c.parsed) << '"' << c.value << '"';
}

TEST(DpiOverride, NeverGoesBelow96) {
    EXPECT_EQ(platform::effective_dpi(144u, 96), 144u);
    // The override wins even when it is too low: 50 is raised to 96 and does not fall back to the
    // system's 144.
    EXPECT_EQ(platform::effective_dpi(50u, 144), 96u);
    EXPECT_EQ(platform::effective_dpi(0u, 144), 96u);
    EXPECT_EQ(platform::effective_dpi(std::nullopt, 120), 120u);
    EXPECT_EQ(platform::effective_dpi(std::nullopt, 0), 96u);
}

TEST(DialogMetrics, ScalesDipValues) {
    using namespace platform::dialog;
    struct Case {
        float dip;
        std::uint32_t dpi;
        int client, scaled;
    };
    // The value is dip × dpi / 96, so 13 at 120 gives 16.25. Converting NaN or an out-of-range
    // float to int is undefined in C++, so these cases expect 0 and the nearest int limit.
    const Case cases[] = {
        {520, 96, 520, 520},
        {520, 144, 780, 780},
        {220, 120, 275, 275},
        {13, 120, 16, 16},  // 16.25
        {10, 120, 12, 13},  // 12.5: truncated for the client, rounded away from zero for controls
        {-10, 120, -12, -13},
        {12, 168, 21, 21},
        {std::numeric_limits<float>::quiet_NaN(), 96, 0, 0},
        {3e9f, 96, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {-3e9f, 96, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client_size_px(c.dip, c.dpi), c.client) << c.dip << " at " << c.dpi;
        EXPECT_EQ(scale_dip(c.dip, c.dpi), c.scaled) << c.dip << " at " << c.dpi;
    }
}

TEST(DialogMetrics, FontAndLineHeights) {
    using namespace platform::dialog;
    // The font height is points × dpi / 72, so 9 × 96 / 72 = 12, and the line is 1.6 times that
    // before rounding.
    EXPECT_EQ(dialog_font_height(96, 9), 12);
    EXPECT_EQ(dialog_line_height(96, 9), 19);  // 19.2
    EXPECT_EQ(dialog_font_height(120, 9), 15);
    EXPECT_EQ(dialog_line_height(120, 9), 24);
    EXPECT_EQ(dialog_font_height(144, 9), 18);
    EXPECT_EQ(dialog_font_height(96, 7), 11);        // 9.33 is raised to the floor of 11
    EXPECT_EQ(dialog_font_height(96, 8.5f), 11);     // 11.33
    EXPECT_EQ(dialog_font_height(96, 10.5f), 14);    // exactly 14
    EXPECT_EQ(dialog_font_height(96, 13.125f), 18);  // 17.5 rounds up
}

TEST(LineEnds, GivesEveryBareLineFeedItsCarriageReturn) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Line ends that already have a carriage return stay as they are, so converting a text twice
    // adds nothing. In "\n\n" each line feed gets its own, and a lone carriage return is kept. The
    // last case has multi-byte UTF-8 text around the breaks, which must come through unchanged.
    const Case cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"mixed\r\nand\nbare\n", "mixed\r\nand\r\nbare\r\n"},
        {"lone\rcarriage", "lone\rcarriage"},
        {"无法保存\n“日记”\n😀", "无法保存\r\n“日记”\r\n😀"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::with_crlf_line_ends(c.in), c.out) << c.in;
}

}  // namespace
