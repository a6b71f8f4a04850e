/*
 * Pins the pixel arithmetic under the window layout. Metrics are derived from DPI, two line
 * heights and a wished panel width, and the band functions then cut a client rectangle into
 * header, panel, splitter, editor, toolbar and status bar. The bands must meet without gaps, as
 * the shared edges in the expected numbers show.
 */
#include "ui/layout.h"

#include <gtest/gtest.h>

// A panel width of 0 or less selects the default of 220 × scale; others are clamped to 160–360 ×
// scale, so 100 at DPI 144 gives 240. In the last row the line heights decide: the toolbar becomes
// 40 + 6 = 46 instead of 34.
TEST(LayoutMetrics, SizesFollowDpiAndLineHeights) {
    struct Case {
        std::uint32_t dpi;
        std::int32_t lh, sh, panel;
        std::int32_t header, status, toolbar, panel_w, row, small_row, padding, gap, scrollbar;
    } cases[] = {
        {96, 20, 16, 0, 34, 24, 34, 220, 24, 20, 8, 4, 12},
        {144, 30, 24, 0, 51, 36, 51, 330, 36, 30, 12, 6, 18},
        {96, 20, 16, 100, 34, 24, 34, 160, 24, 20, 8, 4, 12},
        {96, 20, 16, 500, 34, 24, 34, 360, 24, 20, 8, 4, 12},
        {96, 20, 16, -5, 34, 24, 34, 220, 24, 20, 8, 4, 12},
        {144, 30, 24, 100, 51, 36, 51, 240, 36, 30, 12, 6, 18},
        {144, 30, 24, 900, 51, 36, 51, 540, 36, 30, 12, 6, 18},
        // A tall body font outgrows the fixed minimums.
        {96, 40, 30, 0, 54, 38, 46, 220, 44, 34, 8, 4, 12},
    };
    for (const auto& c : cases) {
        const ui::LayoutMetrics m = ui::layout_metrics(c.dpi, c.lh, c.sh, c.panel);
        EXPECT_EQ(m.header_h, c.header) << c.dpi << " " << c.panel;
        EXPECT_EQ(m.status_h, c.status);
        EXPECT_EQ(m.toolbar_h, c.toolbar);
        EXPECT_EQ(m.panel_w, c.panel_w) << c.dpi << " " << c.panel;
        EXPECT_EQ(m.row_h, c.row);
        EXPECT_EQ(m.small_row_h, c.small_row);
        EXPECT_EQ(m.padding, c.padding);
        EXPECT_EQ(m.splitter_gap, c.gap);
        EXPECT_EQ(m.scrollbar_w, c.scrollbar);
    }
}

// Values beyond 32 bits stop at the largest integer and NaN gives 0, since converting either
// directly would be undefined.
TEST(LayoutMetrics, RoundingIsHalfAwayFromZeroAndSaturates) {
    EXPECT_EQ(ui::scaled(22, 1.25f), 28);  // 27.5
    EXPECT_EQ(ui::scaled(-22, 1.25f), -28);
    EXPECT_EQ(ui::scaled(3e9f, 1.0f), 2147483647);
    EXPECT_EQ(ui::scaled(__builtin_nanf(""), 1.0f), 0);
}

TEST(LayoutBands, TextRectSitsBetweenBandsAndIsNeverEmpty) {
    const ui::LayoutMetrics m = ui::layout_metrics(96, 20, 16, 0);
    const ui::Rect client{0, 0, 1000, 700};
    EXPECT_EQ(ui::header_band(m, client), (ui::Rect{0, 0, 1000, 34}));
    EXPECT_EQ(ui::status_band(m, client), (ui::Rect{0, 676, 1000, 700}));
    EXPECT_EQ(ui::panel_band(m, client), (ui::Rect{0, 34, 220, 676}));
    EXPECT_EQ(ui::splitter_band(m, client), (ui::Rect{220, 34, 224, 676}));
    EXPECT_EQ(ui::toolbar_band(m, client), (ui::Rect{224, 642, 1000, 676}));
    EXPECT_EQ(ui::editor_area(m, client), (ui::Rect{224, 34, 1000, 642}));
    EXPECT_EQ(ui::text_rect(m, client), (ui::Rect{224, 34, 988, 630}));
    // The panel and bands alone exceed this 50 × 40 client, so the rectangle falls back to one
    // pixel at the editor's corner.
    const ui::Rect tiny = ui::text_rect(m, ui::Rect{0, 0, 50, 40});
    EXPECT_EQ(tiny, (ui::Rect{224, 34, 225, 35}));
    EXPECT_FALSE(tiny.empty());
}
