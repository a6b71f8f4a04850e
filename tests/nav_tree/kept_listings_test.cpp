// The rows built from kept listings (one listing per folder) against the
// rows listed afresh for every row, and what a first paint costs in listings.

#include <windows.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "nav_fixture.h"
#include "storage/nav/nav_state.h"
#include "storage/topics/topic_path_ops.h"
#include "storage/topics/topic_tree.h"
#include "sys/faults.h"
#include "ui/nav/folder_watch.h"

using storage::TopicPath;
using Rows = std::vector<std::string>;

namespace {

// Everything a row shows or acts on, one line per row.
Rows full(const std::vector<ui::nav::NavRow>& rows) {
    Rows out;
    for (const ui::nav::NavRow& row : rows) {
        out.push_back(nav_test::describe(row) + " | " + storage::display_topic_path(row.path) + " | " +
                      std::to_string(row.count) + " | " + row.text);
    }
    return out;
}

class KeptListings : public topic_test::StorageTest {
protected:
    ui::nav::TopicRowInputs inputs(ui::nav::RowCache& cache) {
        ui::nav::TopicRowInputs in;
        in.cache = &cache;
        in.topics = &storage_;
        in.nav = &nav_;
        in.topics_closed_expanded = true;
        in.row_h = 30;
        in.small_row_h = 20;
        return in;
    }
    // Without a change watch every call lists afresh and looks its topic up
    // from the root: the rows as they were always built.
    Rows listed_afresh() {
        ui::nav::RowCache cache;
        cache.enabled = false;
        return full(ui::nav::build_topics_section_rows(inputs(cache)));
    }
    Rows from_kept_listings() {
        ui::nav::RowCache cache;
        return full(ui::nav::build_topics_section_rows(inputs(cache)));
    }
    void use(const storage::Storage& other) { storage_ = other; }

    // Every kind of entry the listing rules tell apart.
    void lay_out_mixed_tree() {
        file("topics/A.txt");
        file("topics/A/A1.txt");
        file("topics/A/Closed/2024/Q2/A2.txt");  // children only in a closed quarter
        file("topics/A/A1/深.txt");
        file("topics/笔记.txt");
        file("topics/笔记/子项.txt");
        file("topics/b.txt");
        file("topics/B/kid.txt");  // the folder's case differs from the file's
        file("topics/Only.txt");
        file("topics/Only/notes.md");  // a folder without topics
        file("topics/K.txt");
        file("topics/K");  // a file where the subtopic folder would be
        file("topics/X.TXT");
        file("topics/..txt");
        folder("topics/F.txt");
        // Closed: one shadowed by the open A, one filed directly in a year
        // folder (no lookup finds it), one with a subtree of its own.
        file("topics/Closed/2024/Q1/A.txt");
        file("topics/Closed/2024/Q1/A/shadowed.txt");
        file("topics/Closed/2024/Y.txt");
        file("topics/Closed/2024/Y/never.txt");
        file("topics/Closed/C.txt");
        file("topics/Closed/C/C1.txt");
        file("topics/Closed/C/C1/C2.txt");
        file("topics/Closed/C/Closed/2023/Q4/C3.txt");
        set_times("topics/A.txt", "2025-01-03T10:00:00+08:00");
        set_times("topics/笔记.txt", "2025-01-05T10:00:00+08:00");
        set_times("topics/b.txt", "2025-01-04T10:00:00+08:00");
        set_times("topics/A/A1.txt", "2025-01-01T10:00:00+08:00");
        set_times("topics/Closed/2024/Q1/A.txt", std::nullopt, "2024-03-31T20:00:00Z");
        set_times("topics/Closed/C.txt", std::nullopt, "2024-06-01T00:00:00Z");
        set_times("topics/A/Closed/2024/Q2/A2.txt", std::nullopt, "2024-05-10T00:00:00+08:00");
        set_times("topics/Closed/C/Closed/2023/Q4/C3.txt", std::nullopt, "2023-11-01T00:00:00Z");
    }

    nav_test::English english_;
    storage::NavState nav_;
};

std::optional<storage::Storage> link_fixture(const char* name) {
    const char* value = std::getenv("VELLORAN_TEST_LINKS");
    if (value == nullptr || *value != '/') return std::nullopt;
    std::string text = std::string("Z:") + value + "/" + name;
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    auto opened = storage::open_storage(base::utf8::to_path(text));
    if (!opened.ok()) return std::nullopt;
    return std::move(opened).value();
}

}  // namespace

TEST_F(KeptListings, RowsEqualTheRowsListedAfresh) {
    lay_out_mixed_tree();
    const struct {
        const char* what;
        std::vector<std::string> collapsed;
        std::vector<std::string> expanded;
    } cases[] = {
        {"closed groups folded", {}, {}},
        {"closed groups unfolded", {}, {"A::closed", "C::closed"}},
        {"topics folded", {"A", "C"}, {"C::closed"}},
        {"a folded topic with unfolded groups below it", {"C/C1"}, {"C::closed", "A::closed"}},
    };
    for (const auto& c : cases) {
        nav_ = {};
        nav_.collapsed.insert(c.collapsed.begin(), c.collapsed.end());
        nav_.expanded.insert(c.expanded.begin(), c.expanded.end());
        const Rows afresh = listed_afresh();
        EXPECT_EQ(from_kept_listings(), afresh) << c.what;
        EXPECT_GT(afresh.size(), 10u) << c.what;
    }
}

TEST_F(KeptListings, RowsThroughLinksEqualTheRowsListedAfresh) {
    for (const char* name : {"loop", "move"}) {
        const auto linked = link_fixture(name);
        if (!linked) GTEST_SKIP() << "VELLORAN_TEST_LINKS is set by ctest";
        use(*linked);
        const Rows afresh = listed_afresh();
        EXPECT_EQ(from_kept_listings(), afresh) << name;
        EXPECT_GT(afresh.size(), 1u) << name;
    }
}

// A first paint lists no folder twice: no more listings than one walk of
// the whole tree, and the first change check after it keeps them all.
TEST_F(KeptListings, AFirstPaintListsEachFolderOnceAndTheWatchKeepsThem) {
    lay_out_mixed_tree();
    for (int i = 0; i < 30; ++i) {
        const std::string at = "topics/T" + std::to_string(i);
        file(at + ".txt");
        file(at + "/a.txt");
        file(at + "/a/b.txt");
        file(at + "/leaf" + std::to_string(i) + ".txt");
    }
    nav_.expanded.insert({"A::closed", "C::closed"});

    sys::faults::arm({});
    std::vector<std::pair<TopicPath, std::filesystem::path>> all;
    storage::list_all_topics(storage_, {}, all);
    const std::uint64_t one_walk = sys::faults::calls(sys::faults::Op::list);

    ui::nav::RowCache cache;
    ui::nav::FolderWatch watch;
    (void)ui::nav::check_folder_changes(watch, cache, storage_);  // the paint checks first
    ASSERT_TRUE(cache.enabled) << "the folders could not be watched";
    sys::faults::arm({});
    const Rows first = full(ui::nav::build_topics_section_rows(inputs(cache)));
    const std::uint64_t first_paint = sys::faults::calls(sys::faults::Op::list);
    sys::faults::disarm();
    EXPECT_LE(first_paint, one_walk);
    EXPECT_GT(first.size(), 120u);

    Sleep(200);  // time for any late report to arrive
    EXPECT_FALSE(ui::nav::check_folder_changes(watch, cache, storage_));
    sys::faults::arm({});
    EXPECT_EQ(full(ui::nav::build_topics_section_rows(inputs(cache))), first);
    EXPECT_EQ(sys::faults::calls(sys::faults::Op::list), 0u);
    sys::faults::disarm();
}
