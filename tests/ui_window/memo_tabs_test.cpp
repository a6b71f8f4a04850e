// The memo names kept for the header: every change the program makes to the
// memos shows at the next paint, another program's within a second.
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
    Names names() { return ui::paint::memo_tab_names(tabs_, store_, open_); }
    Names listed() const {
        Names out;
        for (const auto& m : storage::list_memos(store_)) out.push_back(m.name);
        return out;
    }

    testing_support::TempDir dir_;
    storage::Storage store_;
    ui::paint::MemoTabs tabs_;
    std::optional<storage::OpenDoc> open_;
};

// Each step as the program takes it: the paint right after must show it.
TEST_F(MemoTabsTest, FollowsEveryChangeTheProgramMakes) {
    EXPECT_EQ(names(), (Names{"c", "b", "a"}));
    EXPECT_TRUE(tabs_.watch);  // so the names are kept, not listed at every call
    EXPECT_EQ(names(), listed());

    // A new memo is opened at once, which sets its last-viewed time.
    ASSERT_TRUE(storage::create_memo(store_, "新"));
    ASSERT_TRUE(storage::meta::memo_meta_put(store_, file("新"), std::nullopt, base::datetime::now_local()));
    EXPECT_EQ(names().front(), "新");
    EXPECT_EQ(names(), listed());

    // Renaming and deleting through the memo menu, which says so.
    ASSERT_TRUE(storage::rename_memo(store_, "b", "bee"));
    ui::paint::forget_memo_tabs(tabs_);
    EXPECT_EQ(names(), listed());
    ASSERT_TRUE(std::filesystem::remove(file("a")));
    ui::paint::forget_memo_tabs(tabs_);
    EXPECT_EQ(names(), listed());

    // Opening a memo sets its last-viewed time in meta.txt, which moves it to the front.
    ASSERT_TRUE(storage::meta::memo_meta_put(store_, file("bee"), std::nullopt, base::datetime::now_local()));
    EXPECT_EQ(names().front(), "bee");
    EXPECT_EQ(names(), listed());

    // Saving the open memo, which has no last-viewed time, moves it by its file's time.
    ASSERT_TRUE(storage::save_memo(dir_.path(), "c", "changed"));
    open_ = storage::OpenDoc{file("c"), storage::DocId::memo("c"), storage::file_write_time(file("c"))};
    EXPECT_EQ(names().front(), "c");
    EXPECT_EQ(names(), listed());

    // Another storage folder lists afresh.
    testing_support::TempDir other;
    auto opened = storage::open_storage(other.path());
    ASSERT_TRUE(opened);
    EXPECT_EQ(ui::paint::memo_tab_names(tabs_, *opened, open_), Names{});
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

    // A new memo dropped into the folder.
    testing_support::write_file(file("外"), "x");
    ASSERT_EQ(listed().front(), "外");
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (names().front() != "外" && std::chrono::steady_clock::now() < again)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(names(), listed());
}

}  // namespace
