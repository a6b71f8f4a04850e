// The memo names kept for the header: every change the program or another
// program makes to the memos shows at the next paint, or within a second for
// a file written in place.
#include "ui/paint/memo_tabs.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/datetime.h"
#include "storage/memos.h"
#include "storage/meta/meta.h"
#include "support/fixture.h"

namespace {

using Names = std::vector<std::string>;

class MemoTabsTest : public testing::Test {
protected:
    void SetUp() override {
        auto opened = storage::open_storage(dir_.path());
        ASSERT_TRUE(opened);
        store_ = *opened;
        // Oldest first on disk, so the listing is newest first: c, b, a.
        const auto now = std::filesystem::file_time_type::clock::now();
        int age = 30;
        for (const char* name : {"a", "b", "c"}) {
            testing_support::write_file(file(name), "x");
            std::filesystem::last_write_time(file(name), now - std::chrono::minutes(age));
            age -= 10;
        }
    }
    std::filesystem::path file(const std::string& name) const {
        return storage::memo_path(dir_.path(), name);
    }
    Names names() { return ui::paint::memo_tab_names(tabs_, store_); }
    Names listed() const {
        Names out;
        for (const auto& m : storage::list_memos(store_)) out.push_back(m.name);
        return out;
    }

    testing_support::TempDir dir_;
    storage::Storage store_;
    ui::paint::MemoTabs tabs_;
};

TEST_F(MemoTabsTest, FollowsEveryChangeTheProgramMakes) {
    EXPECT_EQ(names(), (Names{"c", "b", "a"}));
    EXPECT_TRUE(tabs_.watch);  // so the names are kept, not listed at every call
    EXPECT_EQ(names(), listed());

    // Creating, renaming and deleting a memo.
    ASSERT_TRUE(storage::create_memo(store_, "新"));
    EXPECT_EQ(names(), listed());
    EXPECT_EQ(names().front(), "新");
    ASSERT_TRUE(storage::rename_memo(store_, "b", "bee"));
    EXPECT_EQ(names(), listed());
    ASSERT_TRUE(std::filesystem::remove(file("a")));
    EXPECT_EQ(names(), listed());

    // Opening a memo sets its last-viewed time in meta.txt, which moves it to the front.
    ASSERT_TRUE(storage::meta::memo_meta_put(store_, file("bee"), std::nullopt, base::datetime::now_local()));
    EXPECT_EQ(names().front(), "bee");
    EXPECT_EQ(names(), listed());

    // Saving rewrites the file through a temporary one.
    ASSERT_TRUE(storage::save_memo(dir_.path(), "c", "changed"));
    EXPECT_EQ(names(), listed());
}

TEST_F(MemoTabsTest, AnotherProgramsChangesShowWithinASecond) {
    EXPECT_EQ(names(), (Names{"c", "b", "a"}));
    // A memo written in place: the folder itself does not change, its file's time does.
    {
        std::ofstream out(file("a"), std::ios::binary | std::ios::app);
        out << "more";
    }
    ASSERT_EQ(listed().front(), "a");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (names().front() != "a" && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(names(), listed());

    // Another storage folder lists afresh.
    testing_support::TempDir other;
    auto opened = storage::open_storage(other.path());
    ASSERT_TRUE(opened);
    EXPECT_EQ(ui::paint::memo_tab_names(tabs_, *opened), Names{});
}

}  // namespace
