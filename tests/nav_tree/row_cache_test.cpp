/*
 * Checks that cached folder listings stay as they are until a folder watch reports a change, and
 * that a report then drops the right ones. The first fixture reads through the cache and polls
 * check_folder_changes as painting does. TargetedRefresh fills the cache beforehand and then looks
 * at which entries are left after one write. The watches have to be started by a first check
 * before the cache is read, since later changes are noticed only through them.
 */
#include "ui/nav/row_cache.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "nav_fixture.h"
#include "storage/atomic_write.h"
#include "ui/nav/folder_watch.h"

namespace {

class RowCacheTest : public topic_test::StorageTest {
protected:
    // Reads through the cache, so it both shows what is kept and fills the top-level listing when
    // that is absent.
    std::vector<std::string> top_names() {
        std::vector<std::string> out;
        for (const auto& e : ui::nav::cached_topic_children(cache_, storage_, {}).open)
            out.push_back(e.path.back());
        return out;
    }
    // Checks like the paint does until the change is reported; the user
    // must see it within a second.
    bool reported_within_a_second() {
        // A steady clock, so that setting the system time cannot stretch or cut the second.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until) {
            if (ui::nav::check_folder_changes(watch_, cache_, storage_)) return true;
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
    (void)ui::nav::check_folder_changes(watch_, cache_, storage_);  // sets the watches up
    ASSERT_TRUE(cache_.enabled) << "the folders could not be watched";
    EXPECT_EQ(top_names(), std::vector<std::string>{"A"});

    // Another program adds a topic and a diary day.
    file("topics/B.txt");
    // Topics are listed newest first, so the 2030 time puts B ahead of A once the listing is read
    // again.
    set_times("topics/B.txt", "2030-01-01T00:00:00Z");
    EXPECT_EQ(top_names(), std::vector<std::string>{"A"});  // kept
    ASSERT_TRUE(reported_within_a_second());
    EXPECT_EQ(top_names(), (std::vector<std::string>{"B", "A"}));

    // Reading the empty diary first puts it into the cache; the day written next must then replace
    // that kept result.
    EXPECT_TRUE(ui::nav::cached_diary_tree(cache_, storage_).empty());
    file("diary/2024/05/2024-05-01.txt", "x");
    ASSERT_TRUE(reported_within_a_second());
    EXPECT_EQ(ui::nav::cached_diary_tree(cache_, storage_).size(), 1u);

    // A subtopic deep down changes whether its parent has children.
    file("topics/A/Deep/Closed/2024/Q1/X.txt");
    (void)reported_within_a_second();
    // A closed topic several folders down does not give A children. This call also puts the "no
    // children" answer into the cache, so the next expectation holds only if the report for
    // Kid.txt drops it.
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
    (void)ui::nav::check_folder_changes(watch_, cache_, storage_);
    EXPECT_EQ(top_names(), (std::vector<std::string>{"A", "B"}));
    // Moves B from a day older than A to a day newer, so the order of the two has to flip.
    set_times("topics/B.txt", "2024-01-03T00:00:00Z");
    ASSERT_TRUE(reported_within_a_second());
    EXPECT_EQ(top_names(), (std::vector<std::string>{"B", "A"}));
}

// Start-up keeps going on an unusable storage folder, and painting checks
// its watches: a file in the folder's place must not be watched, or the
// next check waits for ever on a request that never completes.
TEST_F(RowCacheTest, AFileInTheStorageFoldersPlaceIsNotWatched) {
    file("not a folder.txt", "x");
    const storage::Storage unusable{path("not a folder.txt")};
    // Runs on a thread of its own so that a check that hangs can be timed out instead of blocking
    // the test run.
    auto checks = std::async(std::launch::async, [&] {
        ui::nav::DirectoryWatch single;
        const bool watched = ui::nav::start_watch(single, unusable.root, false, FILE_NOTIFY_CHANGE_FILE_NAME);
        (void)ui::nav::check_folder_changes(watch_, cache_, unusable);
        (void)ui::nav::check_folder_changes(watch_, cache_, unusable);  // starts the watches again
        return watched;
    });
    if (checks.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "watching a file hangs";
        // Returning would hang as well, because the destructor of a future from std::async waits
        // for its task. _Exit ends the process without running destructors.
        std::_Exit(1);  // the hung thread cannot be joined
    }
    EXPECT_FALSE(checks.get());
    EXPECT_FALSE(cache_.enabled);
}

TEST_F(RowCacheTest, AnotherStorageFolderIsNeverShownFromTheCache) {
    file("topics/A.txt");
    EXPECT_EQ(top_names(), std::vector<std::string>{"A"});
    testing_support::TempDir other;
    auto opened = storage::open_storage(other.path());
    ASSERT_TRUE(opened.ok());
    // Both reads ask for the same path, {}, and nothing in between tells the cache that the
    // storage changed, so it has to notice this from the storage passed in.
    EXPECT_TRUE(ui::nav::cached_topic_children(cache_, *opened, {}).open.empty());
}

namespace {

class TargetedRefresh : public RowCacheTest {
protected:
    void SetUp() override {
        RowCacheTest::SetUp();
        file("topics/A.txt");
        file("topics/A/A1.txt");
        file("topics/B.txt");
        file("topics/B/B1.txt");
        file("diary/2024/05/2024-05-01.txt", "day");
        (void)ui::nav::check_folder_changes(watch_, cache_, storage_);
        // Without working watches the tests below would have nothing to wait for, so they stop
        // here.
        ASSERT_TRUE(cache_.enabled);
        // Afterwards the cache holds the listings of the top level, A and B, the facts of A, B, A1
        // and B1, and the diary. The tests below count on these entries being there before their
        // change.
        for (const storage::TopicPath& p : {storage::TopicPath{}, {"A"}, {"B"}}) {
            for (const auto& e : ui::nav::cached_topic_children(cache_, storage_, p).open)
                (void)ui::nav::cached_topic_facts(cache_, storage_, e.path);
        }
        (void)ui::nav::cached_diary_tree(cache_, storage_);
    }
    // Lets the reports of the last write arrive and be taken.
    void settle() {
        for (int i = 0; i < 15; ++i) {
            (void)ui::nav::check_folder_changes(watch_, cache_, storage_);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Takes reports until `done` holds; a loaded machine may deliver them late.
    template <typename Done>
    void settle_until(Done done) {
        // Waits for up to 250 × 20 ms, about five seconds, and stops early once the change is
        // seen. The settle after it takes stragglers that might drop more than they should.
        for (int i = 0; i < 250 && !done(); ++i) {
            (void)ui::nav::check_folder_changes(watch_, cache_, storage_);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        settle();
    }
    // Looks into the maps directly, because cached_topic_children would fill in the very entry
    // whose absence is being checked.
    bool listed(const storage::TopicPath& p) const { return cache_.children.contains(p); }
    bool facts(const storage::TopicPath& p) const { return cache_.facts.contains(p); }
};

}  // namespace

TEST_F(TargetedRefresh, ASavedSubtopicDropsOnlyTheListingsAroundIt) {
    ASSERT_TRUE(storage::write_file_atomic(path("topics/A/A1.txt"), "saved").ok());
    set_times("topics/A/A1.txt", "2030-01-01T00:00:00Z");
    // Waits for both entries, since the listing and the facts of A need not be dropped by the same
    // report.
    settle_until([&] { return !listed({"A"}) && !facts({"A"}); });
    EXPECT_FALSE(listed({"A"}));
    EXPECT_FALSE(facts({"A"}));
    EXPECT_TRUE(listed({"B"}));
    EXPECT_TRUE(facts({"B"}));
    EXPECT_TRUE(cache_.diary.has_value());
}

TEST_F(TargetedRefresh, AnOutsideChangeOfATimeInMetaTxtDropsOnlyThatListing) {
    set_times("topics/B/B1.txt", "2030-01-01T00:00:00Z");
    settle_until([&] { return !listed({"B"}); });
    EXPECT_FALSE(listed({"B"}));
    EXPECT_TRUE(listed({"A"}));
    // The top level lists B itself but not B1, so a new time for B1 leaves it valid.
    EXPECT_TRUE(listed({}));
}

TEST_F(TargetedRefresh, ADiaryDayWrittenOverKeepsTheDiary) {
    const std::uint64_t before = cache_.diary_generation;
    ASSERT_TRUE(storage::write_file_atomic(path("diary/2024/05/2024-05-01.txt"), "saved").ok());
    // No condition to wait for here: the expected outcome is that nothing changes, so the test
    // just gives reports time to arrive.
    settle();
    EXPECT_EQ(cache_.diary_generation, before);
    EXPECT_TRUE(listed({"A"}));
}

TEST_F(TargetedRefresh, ANewDiaryDayDropsTheDiary) {
    // The generation is read before the write; a different value later shows that the diary was
    // dropped, even if it has been read again since.
    const std::uint64_t before = cache_.diary_generation;
    file("diary/2024/05/2024-05-02.txt", "new");
    settle_until([&] { return cache_.diary_generation != before; });
    const auto& days = ui::nav::cached_diary_tree(cache_, storage_).front().months.front().days;
    EXPECT_EQ(days.size(), 2u);
    EXPECT_TRUE(listed({"A"}));
}

TEST_F(TargetedRefresh, ACommandOfTheProgramDropsTheTopicItsParentAndItsSubtree) {
    // Works on the cache at once, with no report from the watches. The top-level listing stays, as
    // A1 is not a direct entry of it.
    ui::nav::forget_topic(cache_, {"A", "A1"});
    EXPECT_FALSE(listed({"A"}));
    EXPECT_FALSE(facts({"A"}));
    EXPECT_FALSE(facts({"A", "A1"}));
    EXPECT_TRUE(listed({}));
    EXPECT_TRUE(listed({"B"}));
    EXPECT_TRUE(facts({"B", "B1"}));
}
