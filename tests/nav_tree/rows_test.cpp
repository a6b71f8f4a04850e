/*
 * Builds real topic and diary folders, turns them into navigation rows and compares these as short
 * strings. In the strings + and - show open and folded rows, * the current one, c a closed topic,
 * and two spaces one level of depth. The topic tests change the fixture's fold state, open
 * document, text or caret and call rows() again, which collects these members anew. Diary rows are
 * built directly from a tree and a fold state, without the cache.
 */
#include "ui/nav/rows.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "nav_fixture.h"
#include "storage/nav/nav_state.h"

using storage::TopicPath;
using Rows = std::vector<std::string>;

namespace {

// Holds what a topic row depends on, so that a test sets just the members it is about. Both closed
// groups and outlines start out absent: the top-level group is folded and no document is open.
class TopicRows : public topic_test::StorageTest {
protected:
    ui::nav::TopicRowInputs inputs() {
        ui::nav::TopicRowInputs in;
        in.cache = &cache_;
        in.topics = &storage_;
        in.nav = &nav_;
        in.topics_closed_expanded = closed_expanded_;
        // A null pointer stands for no open document; otherwise it points into open_ and is valid
        // as long as that value is.
        in.open_doc = open_ ? &*open_ : nullptr;
        in.text = text_;
        in.cursor = cursor_;
        in.row_h = 30;
        in.small_row_h = 20;
        return in;
    }
    std::vector<ui::nav::NavRow> rows() { return ui::nav::build_topics_section_rows(inputs()); }

    nav_test::English english_;
    ui::nav::RowCache cache_;
    storage::NavState nav_;
    bool closed_expanded_ = false;
    std::optional<storage::DocId> open_;
    std::string text_;
    std::uint64_t cursor_ = 0;
};

}  // namespace

TEST_F(TopicRows, OrderCurrentFlagsOutlineAndClosedGroupWithQuarterLabels) {
    file("topics/A.txt");
    file("topics/B.txt");
    file("topics/A/A1.txt");
    file("topics/A/A2.txt");
    file("topics/B/B1.txt");
    file("topics/Closed/2024/Q1/C.txt");
    file("topics/Closed/2024/Q2/D.txt");
    file("topics/Closed/E.txt");
    file("topics/Closed/F.txt");
    // Newest first within a level: B from 5 January comes before A from 3 January, and A2 before
    // A1.
    set_times("topics/A.txt", "2025-01-03T10:00:00+08:00");
    set_times("topics/B.txt", "2025-01-05T10:00:00+08:00");
    set_times("topics/A/A1.txt", "2025-01-01T10:00:00+08:00");
    set_times("topics/A/A2.txt", "2025-01-02T10:00:00+08:00");
    // 20:00 UTC on 31 March is already April in Shanghai.
    set_times("topics/Closed/2024/Q1/C.txt", "2024-01-01T00:00:00Z", "2024-03-31T20:00:00Z");
    // The third argument is the time of closing. Together with C, which lies in the Q1 folder but
    // closed in April local time, this gives one Q2 label for both: the label follows the time,
    // not the folder. E and F have no times and go under "Unknown time".
    set_times("topics/Closed/2024/Q2/D.txt", "2024-01-01T00:00:00Z", "2024-05-10T00:00:00+08:00");
    nav_.collapsed.insert("B");
    closed_expanded_ = true;
    open_ = storage::DocId::topic({"A", "A1"});
    text_ = "# Plan\nx\n## Steps\n";
    // "## Steps" starts at 9, so a caret at 8 still belongs to "# Plan".
    cursor_ = 8;

    const auto got = rows();
    EXPECT_EQ(nav_test::describe(got), (Rows{
                                           "root(2)+",
                                           "  B-",
                                           "  A+",
                                           "    A2",
                                           "    A1*",
                                           "      #Plan*@0",
                                           "        #Steps@9",
                                           "  Closed(4)+",
                                           "    [2024 Q2]",
                                           "    Dc",
                                           "    Cc",
                                           "    [Unknown time]",
                                           "    Ec",
                                           "    Fc",
                                       }));
    for (const auto& row : got) {
        const bool small = row.kind == ui::nav::NavRowKind::Label || row.kind == ui::nav::NavRowKind::Heading;
        EXPECT_EQ(row.height, small ? 20 : 30) << nav_test::describe(row);
    }
    // A topic without subtopics counts as expanded.
    EXPECT_TRUE(got[3].expanded);
    EXPECT_FALSE(got[3].has_children);
    // A group row carries the path of the topic that owns it, which for the top-level group is the
    // empty path.
    EXPECT_EQ(got[7].path, TopicPath{});
}

TEST_F(TopicRows, ClosedGroupsFoldByTheirKeysAndTheTopLevelBySetting) {
    file("topics/A.txt");
    file("topics/A/Closed/X.txt");
    file("topics/Closed/Y.txt");
    // The number after the root counts open top-level topics only, so Y is left out. Both closed
    // groups are folded by default.
    EXPECT_EQ(nav_test::describe(rows()), (Rows{"root(1)+", "  A+", "    Closed(1)-", "  Closed(1)-"}));

    // Groups below a topic open by a key made of the topic's path and "::closed"; the top-level
    // group is not touched by it.
    nav_.expanded.insert("A::closed");
    EXPECT_EQ(nav_test::describe(rows()), (Rows{"root(1)+", "  A+", "    Closed(1)+", "      [Unknown time]",
                                                "      Xc", "  Closed(1)-"}));
    EXPECT_EQ(rows()[2].path, TopicPath{"A"});

    closed_expanded_ = true;
    // Folding A hides its closed group too, although the key of that group is still in `expanded`.
    nav_.collapsed.insert("A");
    EXPECT_EQ(nav_test::describe(rows()),
              (Rows{"root(1)+", "  A-", "  Closed(1)+", "    [Unknown time]", "    Yc"}));

    // The root has a key of its own in the same set and hides everything below it, the opened
    // closed group included.
    nav_.collapsed.insert("::topics_root");
    EXPECT_EQ(nav_test::describe(rows()), (Rows{"root(1)-"}));
}

TEST_F(TopicRows, OnlyClosedTopicsCountZeroAndShowTheGroup) {
    file("topics/Closed/2024/Q3/Old.txt");
    EXPECT_EQ(nav_test::describe(rows()), (Rows{"root(0)+", "  Closed(1)-"}));
}

TEST_F(TopicRows, ClosedTopicKeepsItsSubtreeAndOutlineTwoLevelsDown) {
    file("topics/Closed/2024/Q3/Old.txt");
    file("topics/Closed/2024/Q3/Old/Kid.txt");
    set_times("topics/Closed/2024/Q3/Old.txt", "2024-01-01T00:00:00Z", "2024-08-01T00:00:00Z");
    closed_expanded_ = true;
    // The path of a closed topic leaves out the Closed, year and quarter folders, so Old is
    // addressed like a topic at the top level.
    open_ = storage::DocId::topic({"Old"});
    text_ = "# T";
    EXPECT_EQ(nav_test::describe(rows()),
              (Rows{"root(0)+", "  Closed(1)+", "    [2024 Q3]", "    Old*c+", "      #T*@0", "      Kid"}));
}

TEST_F(TopicRows, TooltipsGiveLocalTimesOverTheDragHint) {
    file("topics/A.txt");
    file("topics/Closed/B.txt");
    file("topics/Closed/C.txt");
    // Local time is eight hours ahead of UTC: 02:05 becomes 10:05, and 20:00 on 31 March becomes
    // 04:00 on 1 April. C gets no times, so its tooltip has no date.
    set_times("topics/A.txt", "2025-01-03T02:05:00Z");
    set_times("topics/Closed/B.txt", "2024-01-01T00:00:00Z", "2024-03-31T20:00:00Z");
    const std::string hint =
        "\nDrag onto another topic to re-parent it (drop on “All topics” to move it to the top level)";
    const auto children = storage::list_topic_children(storage_, {});
    ASSERT_EQ(children.open.size(), 1u);
    ASSERT_EQ(children.closed.size(), 2u);
    // The hint begins with a line feed, which puts it on the second line of the tooltip. B comes
    // before C in the closed list because its closing time is known.
    EXPECT_EQ(ui::nav::topic_tooltip(children.open[0]), "Last modified: 2025-01-03 10:05" + hint);
    EXPECT_EQ(ui::nav::topic_tooltip(children.closed[0]), "Closed: 2024-04-01 04:00" + hint);
    EXPECT_EQ(ui::nav::topic_tooltip(children.closed[1]), "Closed" + hint);

    i18n::set_ui_language(0);
    EXPECT_EQ(ui::nav::closed_group_label(std::nullopt), "时间未知");
    EXPECT_EQ(ui::nav::topic_tooltip(children.closed[1]),
              "已关闭\n按住拖动可挂到别的事务下（拖到「全部事务」＝移到顶层）");
}

TEST_F(TopicRows, ALinkBackUpTheTreeEnds) {
    // The folder with the link is prepared outside this test, so without a variable holding an
    // absolute Unix path the test is skipped, not failed.
    const char* value = std::getenv("VELLORAN_TEST_LINKS");
    if (value == nullptr || *value != '/') GTEST_SKIP() << "VELLORAN_TEST_LINKS is set by ctest";
    // Turns the Unix path into one on drive Z: with backslashes, so /tmp/x becomes Z:\tmp\x\loop.
    std::string text = std::string("Z:") + value + "/loop";
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    auto opened = storage::open_storage(base::utf8::to_path(text));
    ASSERT_TRUE(opened.ok());
    // Replaces the fixture's own storage, so rows() below reads the folder with the link.
    storage_ = std::move(opened).value();
    // A/B is a link to A: its target is shown once, then the rows stop.
    EXPECT_EQ(nav_test::describe(rows()), (Rows{"root(1)+", "  A+", "    B+", "      B+"}));
}

TEST(DiaryRows, NewestFirstFoldedByTheDefaultRuleWithTheOpenDayCurrent) {
    testing_support::TempDir dir;
    for (const char* day :
         {"2025/03/2025-03-05", "2025/03/2025-03-17", "2025/01/2025-01-02", "2024/12/2024-12-31"})
        testing_support::write_file(dir / ("diary/" + std::string(day) + ".txt"), "x");
    const auto years = storage::diary_tree(dir.path());
    storage::NavState nav;
    // Fills `collapsed` from the years present. As the rows below show, the newest year and its
    // newest month stay open, while January 2025 and the year 2024 are folded.
    storage::apply_default_collapse(nav, years);
    auto rows = ui::nav::build_diary_rows(years, nav, base::datetime::Date{2025, 3, 5}, 30);
    EXPECT_EQ(nav_test::describe(rows), (Rows{"2025+", "  03+", "    17", "    05*", "  01-", "2024-"}));
    EXPECT_EQ(rows[0].key, "diary::2025");
    EXPECT_EQ(rows[1].key, "diary::2025-03");
    // Six rows of 30 each; what lies in folded groups adds no height.
    EXPECT_EQ(ui::nav::rows_height(rows), 6 * 30);

    // Unfolds 2024, whose December shows up open because only the year had been folded. Folding
    // March hides both of its days, and with no open day nothing is marked current.
    nav.collapsed.erase("diary::2024");
    nav.collapsed.insert("diary::2025-03");
    rows = ui::nav::build_diary_rows(years, nav, std::nullopt, 30);
    EXPECT_EQ(nav_test::describe(rows), (Rows{"2025+", "  03-", "  01-", "2024+", "  12+", "    31"}));
}
