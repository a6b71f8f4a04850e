/*
 * Checks the panel's size arithmetic on plain numbers, without a window or a device context. The
 * cases cover scrollbar thumbs, scroll clamping, section heights and where the topic list ends.
 * Several sit on limits of rounding or of 32-bit integers, where a change of type or of rounding
 * would show first.
 */
#include "ui/nav/panel_geometry.h"

#include <cstdint>

#include <gtest/gtest.h>

using ui::nav::Thumb;

TEST(PanelGeometry, ThumbsAtOrdinaryAndExtremeSizes) {
    // Thumb height is height × height / total but at least 24, and its offset is scroll × (height
    // - thumb) / (total - height). For 300 of 600 at scroll 300 that gives 150 and 300 × 150 / 300
    // = 150, so the top is 250. The large cases need 64-bit products.
    struct Case {
        const char* name;
        std::int32_t top, height;
        std::int64_t total;
        std::int32_t scroll;
        std::optional<Thumb> thumb;
    } cases[] = {
        {"everything fits", 100, 300, 300, 0, std::nullopt},
        {"under 9 pixels high", 100, 8, 1000, 0, std::nullopt},
        {"9 pixels high", 100, 9, 1000, 0, Thumb{100, 24}},
        {"at the top", 100, 300, 600, 0, Thumb{100, 150}},
        {"at the end it ends at the bottom", 100, 300, 600, 300, Thumb{250, 150}},
        {"never under 24", 0, 300, 1'000'000, 999'700, Thumb{276, 24}},
        {"a list longer than 32 bits", 0, 2'000'000'000, 40'000'000'000, 2'000'000'000,
         Thumb{100'000'000, 100'000'000}},
        {"the largest window", 0, INT32_MAX, std::int64_t{INT32_MAX} * 2, INT32_MAX,
         Thumb{1'073'741'824, 1'073'741'823}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::nav::list_thumb(c.top, c.height, c.total, c.scroll), c.thumb) << c.name;
}

TEST(PanelGeometry, ScrollIsClampedIntoTheList) {
    EXPECT_EQ(ui::nav::clamp_list_scroll(-5, 1000, 300), 0);
    EXPECT_EQ(ui::nav::clamp_list_scroll(50, 200, 300), 0);  // a list that shrank scrolls back
    EXPECT_EQ(ui::nav::clamp_list_scroll(500, 1000, 300), 500);
    EXPECT_EQ(ui::nav::clamp_list_scroll(900, 1000, 300), 700);
    // The furthest scroll would be 2^40, beyond 32 bits, so the limit must be compared before it
    // is narrowed.
    EXPECT_EQ(ui::nav::clamp_list_scroll(INT32_MAX, std::int64_t{1} << 40, 0), INT32_MAX);
}

TEST(PanelGeometry, SectionSizes) {
    ui::LayoutMetrics m;
    m.scale = 1.5f;
    m.row_h = 30;
    m.padding = 12;
    // The larger of 40 × scale and row_h + 12: here 60 against 42.
    EXPECT_EQ(ui::nav::section_header_height(m), 60);
    m.scale = 1.0f;
    EXPECT_EQ(ui::nav::section_header_height(m), 42);  // row_h + 12 wins
    // 40 × 1.3125 = 52.5: rounded for the header, truncated for the drop frame.
    m.scale = 1.3125f;
    m.row_h = 20;
    EXPECT_EQ(ui::nav::section_header_height(m), 53);
    EXPECT_EQ(ui::nav::drag_header_height(m), 52);

    // 45 % of the panel at most, truncating; exactly the rows when they are fewer.
    EXPECT_EQ(ui::nav::diary_list_height(100, 1101, 10'000), 450);
    EXPECT_EQ(ui::nav::diary_list_height(100, 1100, 3 * 30), 90);
    EXPECT_EQ(ui::nav::diary_list_height(100, 100, 90), 0);

    m.scale = 1.0f;
    m.row_h = 30;
    m.padding = 8;
    const std::int32_t sh = ui::nav::section_header_height(m);
    EXPECT_EQ(ui::nav::topics_bottom(m, 900, false, true, 200), 900);
    // Collapsed: the Diary header ends `padding` above the status bar, the
    // Today button 6 pixels above the header.
    const std::int32_t b = ui::nav::topics_bottom(m, 900, true, false, 200);
    // With a header of 42 this puts b at 892 - 8 - 42 - 6 - 30 = 806.
    EXPECT_EQ(b + m.padding + sh + 6 + m.row_h, 900 - m.padding);
    // An open diary takes its 200 pixels of rows and 2 more from the topics.
    EXPECT_EQ(ui::nav::topics_bottom(m, 900, true, true, 200), b - 202);
}
