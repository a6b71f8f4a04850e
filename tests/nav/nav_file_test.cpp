/*
 * Checks how the folded state of the navigation tree is loaded from and saved to nav.txt in a
 * temporary storage folder. Loading replaces what the state held with the default folding of the
 * diary and then adds the stored keys; saving writes the keys back without the diary ones. Most
 * tests go through the fixture's load, which supplies a fixed diary list, so only the test that
 * calls load_nav depends on diary files on disk.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/nav/nav_state.h"
#include "support/fixture.h"

namespace storage {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// An ordered copy, so failed comparisons print their keys in a stable order.
std::set<std::string> sorted(const std::unordered_set<std::string>& keys) {
    return {keys.begin(), keys.end()};
}

class NavFileTest : public ::testing::Test {
protected:
    void SetUp() override { storage_.root = tmp_.path(); }

    void load(NavState& nav) const { load_nav_state(nav, diary_, storage_.root); }

    fs::path nav_file() const { return tmp_ / "nav.txt"; }

    TempDir tmp_;
    Storage storage_;
    // March and January 2025, December 2024.
    const std::vector<DiaryYear> diary_ = {{2025, {{3, {}}, {1, {}}}}, {2024, {{12, {}}}}};
};

TEST_F(NavFileTest, LoadAppliesDefaultRuleThenStoredKeys) {
    // The stored key for March 2025 is ignored: March is the newest month and stays unfolded. Work
    // joins the two defaults, and the stale keys set below must vanish.
    write_file(nav_file(),
               "schema = 1\ncollapsed_count = 2\ncollapsed_0 = \"Work\"\ncollapsed_1 = \"diary::2025-03\"\n"
               "expanded_count = 1\nexpanded_0 = \"Work::closed\"\n");
    NavState nav;
    nav.collapsed = {"stale"};
    nav.expanded = {"stale too"};
    load(nav);
    EXPECT_EQ(sorted(nav.collapsed), (std::set<std::string>{"Work", "diary::2024", "diary::2025-01"}));
    EXPECT_EQ(sorted(nav.expanded), (std::set<std::string>{"Work::closed"}));
}

TEST_F(NavFileTest, LoadFoldsTheDiaryFoundOnDisk) {
    TempDir diary_root;
    for (const char* day : {"2025/03/2025-03-10", "2025/01/2025-01-05", "2025/01/2025-01-31",
                            "2024/12/2024-12-31", "2023/06/2023-06-01"}) {
        write_file(diary_root / (std::string("diary/") + day + ".txt"), "day");
    }
    write_file(nav_file(), "collapsed_count = 1\ncollapsed_0 = \"Work\"\n");
    // Two roots: the days are listed from this one, while nav.txt is read from storage_.
    Storage diary = storage_;
    diary.root = diary_root.path();
    NavState nav;
    load_nav(nav, diary, storage_);
    EXPECT_EQ(sorted(nav.collapsed),
              (std::set<std::string>{"Work", "diary::2023", "diary::2024", "diary::2025-01"}));
    EXPECT_TRUE(nav.expanded.empty());
}

TEST_F(NavFileTest, MissingOrUnreadableFileLeavesDefaultRule) {
    const std::set<std::string> defaults = {"diary::2024", "diary::2025-01"};
    NavState nav;
    load(nav);
    EXPECT_EQ(sorted(nav.collapsed), defaults);

    // The byte 0xff cannot occur in UTF-8. The whole file is then passed over, leaving only the
    // defaults, and the old expanded key is still cleared.
    write_file(nav_file(), "collapsed_count = 1\ncollapsed_0 = \"bad \xff utf8\"\n");
    nav.expanded = {"x"};
    load(nav);
    EXPECT_EQ(sorted(nav.collapsed), defaults);
    EXPECT_TRUE(nav.expanded.empty());
}

TEST_F(NavFileTest, SaveWritesSameFileTwiceAndLoadsBack) {
    NavState nav;
    load(nav);
    nav.collapsed.insert("Work/计划");
    nav.collapsed.insert("::topics_root");
    nav.expanded.insert("Work::closed");
    save_nav(nav, storage_);
    const std::string first = read_file(nav_file());
    // The state also holds diary::2024 and diary::2025-01 from the load, yet the count is 2, since
    // diary keys are not written.
    EXPECT_EQ(
        first,
        "schema = 1\ncollapsed_count = 2\ncollapsed_0 = \"::topics_root\"\ncollapsed_1 = \"Work/计划\"\n"
        "expanded_count = 1\nexpanded_0 = \"Work::closed\"\n");
    save_nav(nav, storage_);
    EXPECT_EQ(read_file(nav_file()), first);

    NavState back;
    load(back);
    // Equal even for the diary keys missing from the file, because loading applies the default
    // rule again.
    EXPECT_EQ(sorted(back.collapsed), sorted(nav.collapsed));
    EXPECT_EQ(sorted(back.expanded), sorted(nav.expanded));
}

TEST_F(NavFileTest, FailedSaveKeepsStateAndReportsNothing) {
    // A non-empty folder named nav.txt stands where the file should go, so the save cannot replace
    // it.
    fs::create_directories(nav_file() / "blocker");
    NavState nav;
    nav.collapsed = {"Work"};
    testing::internal::CaptureStderr();
    save_nav(nav, storage_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sorted(nav.collapsed), (std::set<std::string>{"Work"}));
    EXPECT_TRUE(fs::is_directory(nav_file() / "blocker"));
}

}  // namespace
}  // namespace storage
