// Where the storage-problem dialog puts its text and buttons.
#include "ui/storage_dlg/geometry.h"

#include <gtest/gtest.h>

namespace ui::storage_dlg {

// GoogleTest finds this through argument-dependent lookup, so it must stay in ControlBox's
// namespace; a failed comparison then prints the box's fields.
void PrintTo(const ControlBox& b, std::ostream* os) {
    *os << "id " << b.id << " at " << b.x << "," << b.y << " size " << b.width << "x" << b.height;
}

}  // namespace ui::storage_dlg

namespace {

using ui::storage_dlg::ControlBox;

TEST(StorageDialogGeometry, ScalesSizeByTheMainWindowAndControlsByTheDialog) {
    struct Case {
        std::uint32_t main_dpi, dialog_dpi;
        int width, height;
        ControlBox text, choose, use_default, quit;
    };
    // Each box lists id, x, y, width and height. At 120 DPI the scale is 1.25: the margin 17.5
    // becomes 18, the text width is 700 - 2 * 18 = 664, and the button row starts at 262 - 18 - 35
    // = 209. In the 144 / 96 case the window keeps 840 x 315 while margins and buttons stay
    // unscaled, so the text widens to 840 - 2 * 14 = 812.
    const Case cases[] = {
        {96,
         96,
         560,
         210,
         {102, 14, 14, 532, 142},
         {110, 14, 168, 120, 28},
         {111, 142, 168, 120, 28},
         {2, 270, 168, 120, 28}},
        {144,
         144,
         840,
         315,
         {102, 21, 21, 798, 213},
         {110, 21, 252, 180, 42},
         {111, 213, 252, 180, 42},
         {2, 405, 252, 180, 42}},
        // The client size truncates (262.5), the margins round half away (17.5).
        {120,
         120,
         700,
         262,
         {102, 18, 18, 664, 176},
         {110, 18, 209, 150, 35},
         {111, 178, 209, 150, 35},
         {2, 338, 209, 150, 35}},
        // The window was made for a 144-DPI main window but landed at 96.
        {144,
         96,
         840,
         315,
         {102, 14, 14, 812, 247},
         {110, 14, 273, 120, 28},
         {111, 142, 273, 120, 28},
         {2, 270, 273, 120, 28}},
    };
    for (const Case& c : cases) {
        const auto g = ui::storage_dlg::storage_dialog_geometry(c.main_dpi, c.dialog_dpi);
        SCOPED_TRACE(testing::Message() << c.main_dpi << " / " << c.dialog_dpi);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        // The order of the controls is part of the expectation: text first, then the buttons from
        // left to right.
        EXPECT_EQ(g.controls[0], c.text);
        EXPECT_EQ(g.controls[1], c.choose);
        EXPECT_EQ(g.controls[2], c.use_default);
        EXPECT_EQ(g.controls[3], c.quit);
    }
}

}  // namespace
