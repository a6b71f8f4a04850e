/*
 * Checks the functions on topic paths, which are lists of names from the top level down; no files
 * are needed. The empty path stands for the root and is its own parent.
 */
#include <gtest/gtest.h>

#include "storage/topics/topic_path_ops.h"

using storage::TopicPath;

TEST(TopicPathOps, DisplayJoinsWithoutEscaping) {
    EXPECT_EQ(storage::display_topic_path({}), "");
    EXPECT_EQ(storage::display_topic_path({"工作", "计划 2025"}), "工作/计划 2025");
    // Both sides show a/b/c, so display text cannot be turned back into a path.
    EXPECT_EQ(storage::display_topic_path({"a", "b/c"}), storage::display_topic_path({"a", "b", "c"}));
    EXPECT_EQ(storage::display_topic_path({"a", "", "b"}), "a//b");
}

TEST(TopicPathOps, ChildParentAndRebase) {
    EXPECT_EQ(storage::child_topic_path({}, "A"), (TopicPath{"A"}));
    EXPECT_EQ(storage::child_topic_path({"A"}, "B"), (TopicPath{"A", "B"}));
    EXPECT_EQ(storage::parent_topic_path({"A", "B"}), (TopicPath{"A"}));
    EXPECT_EQ(storage::parent_topic_path({"A"}), TopicPath{});
    EXPECT_EQ(storage::parent_topic_path({}), TopicPath{});

    // The first k names are dropped and prefix is put in their place: A, B, C with k 2 and prefix
    // X, B gives X, B, C. A k past the end, such as 5 for two names, gives just the prefix.
    struct Case {
        TopicPath path;
        std::size_t k;
        TopicPath prefix;
        TopicPath want;
    } cases[] = {
        {{"A", "B", "C"}, 2, {"X", "B"}, {"X", "B", "C"}},
        {{"A", "B", "C"}, 3, {"X"}, {"X"}},
        {{"A", "B"}, 5, {"X"}, {"X"}},
        {{"A", "B", "C"}, 1, {"新"}, {"新", "B", "C"}},
        {{"A", "B"}, 0, {}, {"A", "B"}},
    };
    for (const auto& c : cases) EXPECT_EQ(storage::rebase_topic_path(c.path, c.k, c.prefix), c.want);
}

TEST(TopicPathOps, StartsWithComparesWholeNames) {
    EXPECT_TRUE(storage::topic_path_starts_with({"A", "B"}, {"A"}));
    EXPECT_TRUE(storage::topic_path_starts_with({"A"}, {"A"}));
    EXPECT_TRUE(storage::topic_path_starts_with({"A"}, {}));
    EXPECT_FALSE(storage::topic_path_starts_with({"AB"}, {"A"}));
    EXPECT_FALSE(storage::topic_path_starts_with({"A"}, {"A", "B"}));
    EXPECT_FALSE(storage::topic_path_starts_with({"a", "B"}, {"A"}));
}
