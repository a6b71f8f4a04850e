/*
 * Checks the rules behind a settings dialog without opening a window: stepping and printing the
 * font size, placing controls, and preparing the list of font names. Each test keeps its inputs
 * and hand-worked results in a local table and loops over it, printing the failing case. The
 * geometry tests build a fresh layout for each DPI and font size, then look controls up by id and
 * compare pixels exactly. The font name tests cover sorting, dropping repeats and mapping rows to
 * names, where the result of one step suits the next.
 */
#include "ui/settings_dlg/settings_rules.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace ui::settings_dlg;

// An empty expected value means the step changes nothing, which differs from returning the same
// size again.
struct StepCase {
    float size;
    int delta;
    std::optional<float> expected;
};

TEST(SettingsFontSize, StepsStayWithinTheRange) {
    // The new size is clamped first and then compared with the old one. So 10.5 - 1 = 9.5 becomes
    // 10 and is returned, while 28 + 1 = 29 becomes 28, equals the old size and gives nothing. The
    // sizes are whole or half points, which a float holds exactly, so plain equality is enough.
    const StepCase cases[] = {
        {15.0f, +1, 16.0f},        {15.0f, -1, 14.0f},        {27.0f, +1, 28.0f},
        {11.0f, -1, 10.0f},        {28.0f, +1, std::nullopt},  // at the top: no save, no rebuild
        {10.0f, -1, std::nullopt},                             // at the bottom likewise
        {10.5f, -1, 10.0f},                                    // clamped, not refused
        {27.5f, +1, 28.0f},        {10.5f, +1, 11.5f},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(step_font_size_value(c.size, c.delta), c.expected) << c.size << " " << c.delta;
    }
}

TEST(SettingsFontSize, TextHasNoDecimalsAndHalvesGoToEven) {
    // A tie goes to the even neighbour, so 10.5 and 12.5 round down while 11.5 and 27.5 round up.
    // Rounding halves always up would break the 10.5 and 12.5 rows.
    const std::pair<float, std::string> cases[] = {
        {15.0f, "15 pt"}, {10.5f, "10 pt"}, {11.5f, "12 pt"}, {12.5f, "12 pt"},
        {27.5f, "28 pt"}, {14.4f, "14 pt"}, {14.6f, "15 pt"},
    };
    for (const auto& [size, text] : cases) EXPECT_EQ(font_size_text(size), text) << size;
    EXPECT_EQ(whole_points(10.0f), "10");
    EXPECT_EQ(whole_points(28.0f), "28");
}

// Rows computed by hand from the layout rules: each DIP constant scaled and
// rounded on its own, the line height from the font size at the DPI.
struct GeometryCase {
    std::uint32_t dpi;
    float size;
    // Row and button height are the line height plus scaled padding: 32 + 6 and 32 + 10 at 96 DPI,
    // 48 + 9 and 48 + 15 at 144. 15 pt at 96 DPI and 10 pt at 144 share a line height of 32, yet
    // their rows are 38 and 41, because only the padding follows the DPI there.
    int line_height, row, button_height;
    // y of the ten rows, then of the Close button
    int ys[11];
    // The width follows the DPI alone. The height ends below Close: 468 + 42 + 14 = 524 in the
    // first case, with the last margin growing to 21 at 144 DPI.
    int client_width, client_height;
};

TEST(SettingsGeometry, RowsFollowTheFontSizeAndDpi) {
    const GeometryCase cases[] = {
        {96, 15.0f, 32, 38, 42, {12, 54, 102, 144, 196, 238, 292, 340, 380, 420, 468}, 640, 524},
        {96, 10.0f, 21, 27, 31, {12, 43, 80, 111, 152, 183, 226, 263, 292, 321, 358}, 640, 403},
        {144, 10.0f, 32, 41, 47, {18, 65, 121, 168, 230, 277, 342, 398, 442, 486, 542}, 960, 610},
        {144, 15.0f, 48, 57, 63, {18, 81, 153, 216, 294, 357, 438, 510, 570, 630, 702}, 960, 786},
    };
    // Matched to ys by index, so both lists must keep the same order and length.
    const int row_ids[11] = {kChinese,       kLanguageHint, kStorageLabel, kStorageFolder,
                             kFontSizeLabel, kSmaller,      kFontList,     kWrap,
                             kLineNumbers,   kShowDiary,    kClose};
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI, " << c.size << " pt");
        const SettingsGeometry g = settings_geometry(c.dpi, c.size);
        EXPECT_EQ(g.line_height, c.line_height);
        EXPECT_EQ(g.row, c.row);
        EXPECT_EQ(g.button_height, c.button_height);
        for (int i = 0; i < 11; ++i) {
            const ControlBox* box = find_box(g, row_ids[i]);
            // A fatal check, since the next line dereferences the pointer.
            ASSERT_NE(box, nullptr) << row_ids[i];
            EXPECT_EQ(box->y, c.ys[i]) << "control " << row_ids[i];
        }
        EXPECT_EQ(g.client_width, c.client_width);
        EXPECT_EQ(g.client_height, c.client_height);
        // The size buttons and Close are button high, the texts between them a row.
        EXPECT_EQ(find_box(g, kSmaller)->height, c.button_height);
        EXPECT_EQ(find_box(g, kLarger)->height, c.button_height);
        EXPECT_EQ(find_box(g, kClose)->height, c.button_height);
        EXPECT_EQ(find_box(g, kFontSize)->height, c.row);
        // The font list's box is far taller than its row: 38 + 220 = 258 pixels in the first case,
        // though the next control starts only 48 below. The y of what follows must therefore not
        // be derived from this height.
        EXPECT_EQ(find_box(g, kFontList)->height, c.row + (c.dpi == 96 ? 220 : 330));
        // Controls of one row share its y.
        EXPECT_EQ(find_box(g, kLanguageLabel)->y, find_box(g, kEnglish)->y);
        EXPECT_EQ(find_box(g, kChange)->y, find_box(g, kStorageFolder)->y);
        EXPECT_EQ(find_box(g, kFontSizeRange)->y, find_box(g, kSmaller)->y);
        EXPECT_EQ(find_box(g, kFontLabel)->y, find_box(g, kFontList)->y);
    }
}

TEST(SettingsGeometry, ColumnsScaleEachValueOnItsOwn) {
    struct Column {
        std::uint32_t dpi;
        int id, x, width;
    };
    const Column cases[] = {
        // The values as designed at 96 DPI.
        {96, kChinese, 164, 100},
        {96, kEnglish, 274, 120},
        {96, kChange, 454, 140},
        {96, kFontSize, 84, 80},
        {96, kLarger, 174, 60},
        {96, kFontSizeRange, 244, 300},
        {96, kFontList, 164, 448},
        {96, kClose, 530, 96},
        // At 144 DPI each one times 1.5, rounded on its own.
        {144, kChinese, 246, 150},
        {144, kEnglish, 411, 180},
        {144, kChange, 681, 210},
        {144, kFontSize, 126, 120},
        {144, kLarger, 261, 90},
        {144, kFontSizeRange, 366, 450},
        {144, kFontList, 246, 672},
        {144, kClose, 795, 144},
    };
    for (const Column& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI, control " << c.id);
        const SettingsGeometry g = settings_geometry(c.dpi, 15.0f);
        const ControlBox* box = find_box(g, c.id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->x, c.x);
        EXPECT_EQ(box->width, c.width);
    }
}

TEST(SettingsGeometry, EveryControlOnceInCreationOrder) {
    const SettingsGeometry g = settings_geometry(96, 15.0f);
    // Ids are not in numeric order here: 226 comes before 225. Sorting the controls by id would
    // fail this test.
    const int expected[] = {200, 201, 202, 203, 210, 211, 212, 220, 221,
                            222, 223, 224, 226, 225, 230, 231, 233, 250};
    // Must stop the test on a mismatch, because the loop indexes both lists up to the size of the
    // first.
    ASSERT_EQ(g.controls.size(), std::size(expected));
    for (std::size_t i = 0; i < g.controls.size(); ++i) EXPECT_EQ(g.controls[i].id, expected[i]) << i;
}

TEST(SettingsFontNames, SortByLowercaseBytesKeepingEnumerationOrderOfTies) {
    std::vector<std::string> names = {"b", "宋体", "A", "Zeta", "ärial", "a", "ÄRIAL", "B", "ab", "Ab", "@x"};
    // Names compare by their lowercase form but keep their spelling. "Zeta" counts as "zeta" and
    // lands after "B"; by raw bytes it would come before "a". Ties need a stable sort: "b" was
    // listed before "B" and stays there.
    sort_font_names(names);
    // A prefix sorts first; bytes of UTF-8 above ASCII sort after every letter,
    // and "ÄRIAL" ties with "ärial" beyond ASCII too.
    const std::vector<std::string> expected = {"@x", "A",    "a",     "ab",    "Ab",  "b",
                                               "B",  "Zeta", "ärial", "ÄRIAL", "宋体"};
    EXPECT_EQ(names, expected);

    // Only neighbours that match exactly collapse. The last "Arial" survives because "arial"
    // stands between it and the earlier ones.
    std::vector<std::string> repeated = {"Arial", "Arial", "arial", "Arial"};
    drop_repeated_names(repeated);
    EXPECT_EQ(repeated, (std::vector<std::string>{"Arial", "arial", "Arial"}));
}

TEST(SettingsFontNames, RowZeroIsTheDefaultFont) {
    const std::vector<std::string> names = {"Arial", "SimSun", "微软雅黑"};
    // Row numbers are one ahead of the vector index, so row 3 reads names[2]. Rows past the end or
    // below zero give the same result as row 0.
    const std::pair<int, std::string> rows[] = {{0, ""}, {1, "Arial"}, {3, "微软雅黑"}, {4, ""}, {-1, ""}};
    for (const auto& [row, name] : rows) EXPECT_EQ(font_for_row(names, row), name) << row;
    // The match is exact: a different case or a trailing space counts as not installed and falls
    // back to row 0.
    const std::pair<std::string, int> families[] = {{"", 0},      {"Arial", 1},  {"微软雅黑", 3},
                                                    {"arial", 0}, {"Arial ", 0}, {"Not Installed", 0}};
    for (const auto& [family, row] : families) EXPECT_EQ(row_for_font(names, family), row) << family;
}

}  // namespace
