#include "ui/nav/row_cache.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "nav_fixture.h"
#include "ui/nav/folder_watch.h"

namespace {

class RowCacheTest : public topic_test::StorageTest {
protected:
    std::vector<std::string> top_names() {
        std::vector<std::string> out;
        for (const auto& e : ui::nav::cached_topic_children(cache_, storage_, {}).open)
            out.push_back(e.path.back());
        return out;
    }
    // Checks like the paint does until the change is reported; the user
    // must see it within a second.
    bool reported_within_a_second() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until) {
            if (ui::nav::check_folder_changes(watch_, cache_, storage_.root)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    ui::nav::RowCache cache_;
    ui::nav::FolderWatch watch_;
};

}  // namespace

TEST_F(RowCacheTest, ListingsAreKeptUntilTheFoldersReportAChange) {
    file("topics/A.txt");
    (void)ui::nav::check_folder_changes(watch_, cache_, storage_.root);  // sets the watches up
    ASSERT_TRUE(cache_.enabled) << "the folders could not be watched";
    EXPECT_EQ(top_names(), std::vector<std::string>{"A"});

    // Another program adds a topic and a diary day.
    file("topics/B.txt");
    set_times("topics/B.txt", "2030-01-01T00:00:00Z");
    EXPECT_EQ(top_names(), std::vector<std::string>{"A"});  // kept
    ASSERT_TRUE(reported_within_a_second());
    EXPECT_EQ(top_names(), (std::vector<std::string>{"B", "A"}));

    EXPECT_TRUE(ui::nav::cached_diary_tree(cache_, storage_).empty());
    file("diary/2024/05/2024-05-01.txt", "x");
    ASSERT_TRUE(reported_within_a_second());
    EXPECT_EQ(ui::nav::cached_diary_tree(cache_, storage_).size(), 1u);

    // A subtopic deep down changes whether its parent has children.
    file("topics/A/Deep/Closed/2024/Q1/X.txt");
    (void)reported_within_a_second();
    EXPECT_FALSE(ui::nav::cached_topic_facts(cache_, storage_, {"A"}).has_children);
    file("topics/A/Kid.txt");
    ASSERT_TRUE(reported_within_a_second());
    EXPECT_TRUE(ui::nav::cached_topic_facts(cache_, storage_, {"A"}).has_children);
}

TEST_F(RowCacheTest, ATimeChangedInMetaTxtIsSeen) {
    file("topics/A.txt");
    file("topics/B.txt");
    set_times("topics/A.txt", "2024-01-02T00:00:00Z");
    set_times("topics/B.txt", "2024-01-01T00:00:00Z");
    (void)ui::nav::check_folder_changes(watch_, cache_, storage_.root);
    EXPECT_EQ(top_names(), (std::vector<std::string>{"A", "B"}));
    set_times("topics/B.txt", "2024-01-03T00:00:00Z");
    ASSERT_TRUE(reported_within_a_second());
    EXPECT_EQ(top_names(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(RowCacheTest, AnotherStorageFolderIsNeverShownFromTheCache) {
    file("topics/A.txt");
    EXPECT_EQ(top_names(), std::vector<std::string>{"A"});
    testing_support::TempDir other;
    auto opened = storage::open_storage(other.path());
    ASSERT_TRUE(opened.ok());
    EXPECT_TRUE(ui::nav::cached_topic_children(cache_, *opened, {}).open.empty());
}
