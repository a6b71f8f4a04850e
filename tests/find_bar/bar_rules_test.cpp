// The find bar's arithmetic and decisions, without a window.
#include "ui/find_bar/bar_rules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog/metrics.h"

namespace {

using namespace ui::find_bar;

// A control's id and scaled place. The height is left out because it is checked on its own through
// kControlHeight.
struct Place {
    int id;
    int x;
    int y;
    int width;
};

// Scales each field by itself, in the order of control_specs(). Position and width are rounded
// separately, so a right edge can lie a pixel off its own scaled value: control 112 at 120 dpi
// ends at 258 + 88 = 346, while 206 + 70 = 276 DIP would scale to 345.
std::vector<Place> places_at(std::uint32_t dpi) {
    std::vector<Place> out;
    for (const ControlSpec& c : control_specs())
        out.push_back({c.id, platform::dialog::scale_dip(c.x, dpi), platform::dialog::scale_dip(c.y, dpi),
                       platform::dialog::scale_dip(c.width, dpi)});
    return out;
}

void expect_places(const std::vector<Place>& got, const std::vector<Place>& want, std::uint32_t dpi) {
    // A fatal failure leaves this helper before the loop could index past the end of a shorter
    // list; the calling test itself goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].id, want[i].id) << "control " << i << " at " << dpi << " dpi";
        EXPECT_EQ(got[i].x, want[i].x) << "x of " << want[i].id << " at " << dpi << " dpi";
        EXPECT_EQ(got[i].y, want[i].y) << "y of " << want[i].id << " at " << dpi << " dpi";
        EXPECT_EQ(got[i].width, want[i].width) << "width of " << want[i].id << " at " << dpi << " dpi";
    }
}

TEST(FindBarControls, StandInCreationOrderAtTheirPlaces) {
    expect_places(places_at(96),
                  {{101, 8, 8, 190},
                   {110, 206, 8, 30},
                   {111, 238, 8, 30},
                   {120, 274, 8, 70},
                   {114, 374, 8, 48},
                   {102, 8, 34, 190},
                   {112, 206, 34, 70},
                   {113, 280, 34, 82}},
                  96);
    // Each value is scaled and rounded on its own, halves away from zero.
    expect_places(places_at(120),
                  {{101, 10, 10, 238},
                   {110, 258, 10, 38},
                   {111, 298, 10, 38},
                   {120, 343, 10, 88},
                   {114, 468, 10, 60},
                   {102, 10, 43, 238},
                   {112, 258, 43, 88},
                   {113, 350, 43, 103}},
                  120);
    // 22 DIP times 1.25 is 27.5, which rounds up to 28.
    EXPECT_EQ(platform::dialog::scale_dip(kControlHeight, 120), 28);
}

TEST(FindBarControls, OnlyTheSecondRowIsForReplaceModeAndTheCounterTakesNoFocus) {
    std::vector<int> second_row;
    std::vector<int> focusable;
    for (const ControlSpec& c : control_specs()) {
        if (c.replace_row) second_row.push_back(c.id);
        if (c.kind != ControlKind::Static) focusable.push_back(c.id);
    }
    EXPECT_EQ(second_row, (std::vector<int>{102, 112, 113}));
    // Id 120, the counter, is the one missing here. The rest keep their creation order, which is
    // also the order in which Tab visits them in the window tests, so moving a spec changes the
    // keyboard order too.
    EXPECT_EQ(focusable, (std::vector<int>{101, 110, 111, 114, 102, 112, 113}));
}

TEST(FindBarSize, IsTallerInReplaceMode) {
    struct Case {
        float scale;
        bool replace_mode;
        BarRect want;
    };
    // The width is 430 DIP in both modes, and the second row adds 32 DIP to the height of 44. At
    // 1.25 the width is 537.5, rounded to 538.
    const std::vector<Case> cases = {
        {1.0f, false, {0, 0, 430, 44}}, {1.0f, true, {0, 0, 430, 76}},  {1.25f, false, {0, 0, 538, 55}},
        {1.25f, true, {0, 0, 538, 95}}, {1.5f, false, {0, 0, 645, 66}}, {2.0f, true, {0, 0, 860, 152}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar_size(c.scale, c.replace_mode), c.want) << c.scale << " " << c.replace_mode;
}

TEST(FindBarPlace, FollowsTheRightEdgeButNeverCoversThePanel) {
    const ui::LayoutMetrics at96 = ui::layout_metrics(96, 20, 16, 0);    // panel 220, gap 4, header 34
    const ui::LayoutMetrics wide = ui::layout_metrics(96, 30, 16, 300);  // header 44
    const ui::LayoutMetrics at144 = ui::layout_metrics(144, 30, 24, 0);  // panel 330, gap 6, header 51
    // The expected places below are worked out from these sums, so a change in the layout metrics
    // stops the test here instead of showing up as a wrong bar.
    ASSERT_EQ(at96.panel_w + at96.splitter_gap, 224);
    ASSERT_EQ(at96.header_h, 34);
    ASSERT_EQ(wide.header_h, 44);
    ASSERT_EQ(at144.panel_w + at144.splitter_gap, 336);
    ASSERT_EQ(at144.header_h, 51);
    struct Case {
        ui::Rect client;
        const ui::LayoutMetrics* m;
        float scale;
        bool replace_mode;
        BarRect want;
    };
    // The left edge is the client's right edge less a 14 DIP margin and the bar's width, but at
    // least the panel plus its gap: 1100 - 14 - 430 = 656, while 600 - 14 - 430 = 156 gives way to
    // 224. The width stays 430 even then. The top is the client's top plus the header and 8 DIP.
    // The margins scale as well: at 1.5 they are 21 and 12, so the last row gives 1800 - 21 - 645
    // = 1134 and 10 + 51 + 12 = 73.
    const std::vector<Case> cases = {
        {{0, 0, 1100, 760}, &at96, 1.0f, false, {656, 42, 430, 44}},
        {{0, 0, 1100, 760}, &at96, 1.0f, true, {656, 42, 430, 76}},
        // Just wide enough, then too narrow: the bar stops at the panel.
        {{0, 0, 668, 500}, &at96, 1.0f, false, {224, 42, 430, 44}},
        {{0, 0, 600, 500}, &at96, 1.0f, false, {224, 42, 430, 44}},
        {{0, 0, 1100, 760}, &wide, 1.0f, false, {656, 52, 430, 44}},
        {{0, 0, 900, 760}, &wide, 1.0f, false, {456, 52, 430, 44}},
        {{0, 0, 700, 760}, &wide, 1.0f, false, {304, 52, 430, 44}},
        {{0, 0, 1800, 1000}, &at144, 1.5f, true, {1134, 63, 645, 114}},
        {{0, 10, 1800, 1000}, &at144, 1.5f, false, {1134, 73, 645, 66}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar_place(c.client, *c.m, c.scale, c.replace_mode), c.want)
            << c.client.right << " wide, header " << c.m->header_h;
}

TEST(MatchCounter, ShowsTheCurrentOfAllOrZero) {
    struct Case {
        std::uint64_t count;
        std::uint64_t current;
        std::string want;
    };
    // The current match is an index from zero and is shown from one, so index 2 of 3 reads "3/3".
    // Without matches there is no current one, and a bare "0" stands without a slash.
    const std::vector<Case> cases = {
        {0, 0, "0"}, {1, 0, "1/1"}, {3, 0, "1/3"}, {3, 2, "3/3"}, {123456, 99999, "100000/123456"},
    };
    for (const Case& c : cases) EXPECT_EQ(match_counter_text(c.count, c.current), c.want);
}

TEST(FindBarEnter, ReplacesOnlyInTheReplacementFieldOfReplaceMode) {
    struct Case {
        bool replace_mode;
        int focused;
        bool has_matches;
        bool shift;
        EnterAction want;
    };
    // The replacement field in replace mode is decided first, whatever Shift or the matches say.
    // Otherwise no matches means nothing to do, and then Shift picks the direction. The last row
    // shows that the field counts only together with the mode. A focus of 0 is the id of no
    // control.
    const std::vector<Case> cases = {
        {false, kSearchField, true, false, EnterAction::StepForward},
        {false, kSearchField, true, true, EnterAction::StepBackward},
        {false, kSearchField, false, false, EnterAction::Nothing},
        {false, kNextButton, true, false, EnterAction::StepForward},  // a button with the focus steps too
        {false, 0, true, true, EnterAction::StepBackward},
        {true, kSearchField, true, false, EnterAction::StepForward},
        {true, kReplaceAllButton, true, true, EnterAction::StepBackward},
        {true, kReplaceField, true, false, EnterAction::ReplaceCurrent},
        {true, kReplaceField, true, true, EnterAction::ReplaceCurrent},
        // The replacement finds the current occurrence again itself.
        {true, kReplaceField, false, false, EnterAction::ReplaceCurrent},
        {false, kReplaceField, true, false, EnterAction::StepForward},
    };
    for (const Case& c : cases)
        EXPECT_EQ(enter_action(c.replace_mode, c.focused, c.has_matches, c.shift), c.want)
            << "replace " << c.replace_mode << " focus " << c.focused << " matches " << c.has_matches
            << " shift " << c.shift;
}

}  // namespace
