/*
 * Paints navigation rows and the whole panel into a memory bitmap and checks the hit regions that
 * painting leaves in the state. Painting owns the device context and the state; PanelPainting adds
 * a storage folder with one topic and one diary day. The row test compares exact rectangles, ids
 * and tooltips, while the panel test compares only the order of the actions. Regions gather in
 * state_.regions, so they are cleared before a second paint is looked at.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "editor/fonts/font_set.h"
#include "nav_fixture.h"
#include "ui/nav/paint_rows.h"
#include "ui/nav/panel_paint.h"

using storage::TopicPath;
using ui::nav::NavRow;
using ui::nav::NavRowKind;

namespace {

// A memory device context to paint into, with the state's fonts.
class Painting : public ::testing::Test {
protected:
    // Fonts come first, since both painting and the layout metrics of the derived fixture use
    // them.
    void SetUp() override {
        state_.view.fonts = editor::build_font_set(96, 11.0f, "");
        dc_ = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc_, nullptr);
        bitmap_ = CreateCompatibleBitmap(dc_, 1000, 800);
        // The bitmap selected before is kept because TearDown has to put it back.
        old_ = SelectObject(dc_, bitmap_);
    }
    void TearDown() override {
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back in before bitmap_ is deleted.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // One line for each region, as "action left,top,right,bottom tooltip". The action is the index
    // of the variant's alternative, so reordering the alternatives changes the expected numbers in
    // these tests.
    std::vector<std::string> regions() const {
        std::vector<std::string> out;
        for (const auto& r : state_.regions.hit_regions) {
            out.push_back(std::to_string(r.action.index()) + " " + std::to_string(r.rect.left) + "," +
                          std::to_string(r.rect.top) + "," + std::to_string(r.rect.right) + "," +
                          std::to_string(r.rect.bottom) + " " + r.tooltip);
        }
        return out;
    }

    nav_test::English english_;
    app::AppState state_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

NavRow row(NavRowKind kind, std::int32_t height, std::uint64_t depth) {
    NavRow r;
    r.kind = kind;
    r.height = height;
    r.depth = depth;
    return r;
}

}  // namespace

TEST_F(Painting, RowRegionsFollowTheRowsAndTheirColumns) {
    ui::LayoutMetrics m;
    m.padding = 8;
    m.scrollbar_w = 12;
    std::vector<NavRow> rows;
    rows.push_back(row(NavRowKind::TopicsRoot, 30, 0));
    NavRow a = row(NavRowKind::Topic, 30, 1);
    a.path = {"A"};
    a.has_children = true;
    a.expanded = true;
    a.text = "tip A";
    rows.push_back(a);
    NavRow heading = row(NavRowKind::Heading, 20, 2);
    // The offset of the heading comes back below as the index of its JumpTo action.
    heading.offset = 5;
    heading.level_indent = 1;
    heading.text = "标题";
    rows.push_back(heading);
    NavRow b = row(NavRowKind::Topic, 30, 2);
    b.path = {"A", "B"};
    // has_children stays unset here, so B gets no region for folding, unlike A.
    b.closed = true;
    b.text = "tip B";
    rows.push_back(b);
    rows.push_back(row(NavRowKind::ClosedGroup, 30, 1));
    // A label takes up its 20 pixels but gets no region: the group above it ends at 230 and the
    // year below starts at 250.
    NavRow label = row(NavRowKind::Label, 20, 2);
    label.text = "2024 Q2";
    rows.push_back(label);
    NavRow year = row(NavRowKind::DiaryYear, 30, 0);
    year.key = "diary::2024";
    year.text = "2024";
    rows.push_back(year);
    NavRow day = row(NavRowKind::DiaryDay, 30, 2);
    day.date = {2024, 5, 1};
    rows.push_back(day);

    // Starting at 7 instead of a fresh counter shows that ids continue from next_region_id: eight
    // regions take 7 to 14 and leave 15.
    state_.regions.next_region_id = 7;
    // The numbers are left, top, width, scroll and shown height. The first row starts at 100 - 10
    // = 90, and the right edge of the regions is 220 less the 12 of the scrollbar. Topic A at
    // depth 1 has its fold mark at 8 + 16 = 24 and its text 16 further on, at 40.
    ui::nav::paint_nav_rows(state_, dc_, m, rows, {0, 100, 220, 10, 1000});
    // indent 16, list left 0, content left 8, region right 208, text right 200.
    EXPECT_EQ(
        regions(),
        (std::vector<std::string>{
            "5 0,90,208,120 Root of the topic tree: drop any topic here to move it back to the top level",
            "1 40,120,200,150 tip A",
            "4 24,120,40,150 Expand / collapse subtopics",
            "18 0,150,208,170 标题\nClick to jump to this section",
            "1 56,170,200,200 tip B",
            "6 0,200,208,230 Expand / collapse closed subtopics",
            "7 0,250,208,280 Expand / collapse",
            "0 0,280,208,310 Diary 2024-05-01",
        }));
    const auto& r = state_.regions.hit_regions;
    EXPECT_EQ(r.front().id, 7u);
    EXPECT_EQ(r.back().id, 14u);
    EXPECT_EQ(state_.regions.next_region_id, 15u);
    EXPECT_EQ(std::get<ui::nav::ToggleCollapsed>(r[2].action).key, "A");
    EXPECT_EQ(std::get<ui::nav::JumpTo>(r[3].action).index, 5u);
    EXPECT_EQ(std::get<ui::nav::OpenTopic>(r[4].action).path, (TopicPath{"A", "B"}));
    for (const auto& region : r) EXPECT_EQ(region.cursor, ui::nav::CursorKind::Hand);

    // Scrolled by 35 with 60 pixels shown: the root row lies above the list,
    // the row cut by the top and the one cut by the bottom are painted whole.
    ui::nav::clear_regions(state_.regions);
    // The list shows 100 to 160. The root row would span 65 to 95 and is left out, A spans 95 to
    // 125, B 145 to 175, and the closed group would start at 175, below the end.
    ui::nav::paint_nav_rows(state_, dc_, m, rows, {0, 100, 220, 35, 60});
    EXPECT_EQ(regions(), (std::vector<std::string>{
                             "1 40,95,200,125 tip A",
                             "4 24,95,40,125 Expand / collapse subtopics",
                             "18 0,125,208,145 标题\nClick to jump to this section",
                             "1 56,145,200,175 tip B",
                         }));
}

class PanelPainting : public Painting {
protected:
    void SetUp() override {
        // Must run before the metrics are worked out below, which read the line heights of the
        // fonts it builds.
        Painting::SetUp();
        auto opened = storage::open_storage(dir_.path());
        ASSERT_TRUE(opened.ok());
        app::use_storage(state_.notes, *opened);
        testing_support::write_file(dir_ / "topics/A.txt", "");
        testing_support::write_file(dir_ / "diary/2024/05/2024-05-01.txt", "x");
        m_ = ui::layout_metrics(96, state_.view.fonts.line_height, state_.view.fonts.small_line_height, 0);
    }
    // Paints the panel once and returns the action indexes in the order the regions were added.
    // Clearing first keeps the regions of an earlier call out of the result.
    std::vector<std::size_t> tags() {
        ui::nav::clear_regions(state_.regions);
        ui::nav::paint_nav_panel(state_, dc_, m_, ui::Rect{0, 0, 1000, 700});
        std::vector<std::size_t> out;
        for (const auto& r : state_.regions.hit_regions) out.push_back(r.action.index());
        return out;
    }

    testing_support::TempDir dir_;
    ui::LayoutMetrics m_;
};

TEST_F(PanelPainting, RegionsInPanelOrderAndScrollClampedIntoTheLists) {
    using V = std::vector<std::size_t>;
    // The single topic needs no scrolling, so painting has to write 0 back into the state, not
    // just draw as if it were 0.
    state_.nav_panel.topics_scroll = 5000;
    // NewTopic, the root row, topic A, OpenToday, ToggleDiarySection.
    EXPECT_EQ(tags(), (V{9, 5, 1, 3, 8}));
    EXPECT_EQ(state_.nav_panel.topics_scroll, 0);

    // While a topic is dragged, one more region with action 19 appears directly below the panel
    // header, across the full panel width.
    state_.nav_panel.dragged_topic = TopicPath{"A"};
    EXPECT_EQ(tags(), (V{9, 19, 5, 1, 3, 8}));
    const auto& header = state_.regions.hit_regions[1];
    EXPECT_EQ(header.cursor, ui::nav::CursorKind::Arrow);
    EXPECT_EQ(header.rect.top, m_.header_h);
    EXPECT_EQ(header.rect.right, m_.panel_w);
    state_.nav_panel.dragged_topic.reset();

    state_.nav_panel.diary_expanded = true;
    // A negative scroll is brought back to 0 in the same way as one that is too large.
    state_.nav_panel.diary_scroll = -4;
    // The year, its month and its day follow the Diary header.
    EXPECT_EQ(tags(), (V{9, 5, 1, 3, 8, 7, 7, 0}));
    EXPECT_EQ(state_.nav_panel.diary_scroll, 0);

    // diary_expanded is still true here; hiding the diary takes away the Today button, the section
    // header and the rows all the same.
    state_.notes.settings.diary_visible = false;
    EXPECT_EQ(tags(), (V{9, 5, 1}));
}
