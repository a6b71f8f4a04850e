/*
 * Checks how a point is resolved to one of several overlapping regions, and that the actions
 * regions carry keep their numbers and can be copied independently.
 */
#include <gtest/gtest.h>

#include "ui/nav/action.h"

namespace {

using ui::nav::HitRegion;

// Action and cursor are the same for each region, which leaves the id to tell which one was hit.
HitRegion region(std::uint64_t id, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return HitRegion{"", ui::nav::Splitter{}, id, {l, t, r, b}, ui::nav::CursorKind::Hand};
}

// Later regions lie on top of earlier ones, so list order matters. Left and top edges are inside
// and right and bottom outside, so adjoining regions share no pixel.
TEST(HitRegions, TheLastRegionContainingThePointWins) {
    const std::vector<HitRegion> regions = {region(1, 0, 0, 100, 100), region(2, 10, 10, 20, 20),
                                            region(3, 50, 50, 60, 60)};
    struct Case {
        std::int32_t x, y;
        std::optional<std::uint64_t> id;
    } cases[] = {
        {0, 0, 1},
        {15, 15, 2},
        {10, 10, 2},  // the left and top edges belong to it
        {20, 20, 1},
        {19, 19, 2},  // the right and bottom ones do not
        {99, 99, 1},
        {100, 50, std::nullopt},
        {-1, 0, std::nullopt},
        {55, 59, 3},
    };
    for (const auto& c : cases) {
        const auto hit = ui::nav::hit_test_regions(regions, c.x, c.y);
        ASSERT_EQ(hit.has_value(), c.id.has_value()) << c.x << "," << c.y;
        if (hit) {
            EXPECT_EQ(hit->id, *c.id) << c.x << "," << c.y;
        }
    }
    EXPECT_FALSE(ui::nav::hit_test_regions({}, 0, 0));
}

// The same numbers are expected from index() in the toolbar test, 13 for ToggleHeading for
// instance.
TEST(HitRegions, TagsFollowTheirNumbers) {
    EXPECT_EQ(ui::nav::action_tag(ui::nav::OpenDiary{}), 0u);
    EXPECT_EQ(ui::nav::action_tag(ui::nav::OpenMemo{"a"}), 2u);
    EXPECT_EQ(ui::nav::action_tag(ui::nav::ToggleHeading{3}), 13u);
    EXPECT_EQ(ui::nav::action_tag(ui::nav::JumpTo{7}), 18u);
    EXPECT_EQ(ui::nav::action_tag(ui::nav::Splitter{}), 20u);
}

// Clearing the original's path would empty the copy too if both shared storage.
TEST(HitRegions, ACloneOwnsItsPayload) {
    ui::nav::Action original = ui::nav::OpenTopic{{"工作", "计划"}};
    const ui::nav::Action copy = ui::nav::clone_action(original);
    std::get<ui::nav::OpenTopic>(original).path.clear();
    EXPECT_EQ(std::get<ui::nav::OpenTopic>(copy).path, (storage::TopicPath{"工作", "计划"}));
}

}  // namespace
