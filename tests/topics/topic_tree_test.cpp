/*
 * Checks the read side of the topic tree: looking a topic up by path, listing children, counting,
 * walking the whole tree and reading a note with its metadata. A topic path leaves out the Closed,
 * year and quarter folders, so the tests compare topic paths with the places where the files
 * really lie. Listing and lookup differ for a note directly in a year folder, which is listed but
 * not found. Order depends on metadata times, so these are set before a listing is made.
 */
#include "storage/topics/topic_tree.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/texts.h"
#include "storage/topics/topic_path_ops.h"
#include "topic_fixture.h"

namespace fs = std::filesystem;
using base::datetime::to_instant;
using storage::TopicPath;
using topic_test::at;

namespace {

// Turns a listing into display paths, so that one comparison checks both content and order.
std::vector<std::string> names(const std::vector<storage::TopicEntry>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(storage::display_topic_path(e.path));
    return out;
}

using Names = std::vector<std::string>;

class TopicTree : public topic_test::StorageTest {};

}  // namespace

// The container is the subtopic folder of the parent, and folder is the one that holds the file;
// for the closed C they are topics and topics/Closed/2024/Q3. D below C counts as open, because
// closed tells about a topic's own place and not its parent's.
TEST_F(TopicTree, LocateFindsOpenAndClosedTopicsAndTheirSubtopics) {
    file("topics/A.txt");
    file("topics/A/B.txt");
    file("topics/Closed/2024/Q3/C.txt");
    file("topics/Closed/2024/Q3/C/D.txt");
    file("topics/工作.txt");
    file("topics/工作/Closed/计划.txt");
    file("topics/E.txt");
    file("topics/Closed/2024/Q1/E.txt");

    struct Case {
        TopicPath path;
        const char* container;
        const char* folder;
        bool closed;
    } cases[] = {
        {{"A"}, "topics", "topics", false},
        {{"A", "B"}, "topics/A", "topics/A", false},
        {{"C"}, "topics", "topics/Closed/2024/Q3", true},
        {{"C", "D"}, "topics/Closed/2024/Q3/C", "topics/Closed/2024/Q3/C", false},
        {{"工作", "计划"}, "topics/工作", "topics/工作/Closed", true},
        {{"E"}, "topics", "topics", false},  // the open file wins
    };
    for (const auto& c : cases) {
        const auto loc = storage::locate_topic(dir_.path(), c.path);
        ASSERT_TRUE(loc.has_value()) << storage::display_topic_path(c.path);
        EXPECT_EQ(loc->container, path(c.container));
        EXPECT_EQ(loc->folder, path(c.folder));
        EXPECT_EQ(loc->file, loc->folder / base::utf8::to_path(c.path.back() + ".txt"));
        EXPECT_EQ(loc->closed, c.closed);
    }
    // The empty path names the root, which has no file, so lookup gives nothing;
    // topic_children_dir does accept it and gives topics.
    EXPECT_FALSE(storage::locate_topic(dir_.path(), {}).has_value());
    EXPECT_FALSE(storage::locate_topic(dir_.path(), {"missing"}).has_value());
    EXPECT_FALSE(storage::locate_topic(dir_.path(), {"A", "missing"}).has_value());
    EXPECT_EQ(storage::topic_children_dir(dir_.path(), {}), path("topics"));
    EXPECT_EQ(storage::topic_children_dir(dir_.path(), {"C"}), path("topics/Closed/2024/Q3/C"));
    EXPECT_FALSE(storage::topic_children_dir(dir_.path(), {"missing"}).has_value());
}

// A year folder needs exactly four digits, a quarter folder one of Q1 to Q4, and a note the
// extension .txt in lower case; thus 24, 2024x, Q5 and X.TXT drop out.
TEST_F(TopicTree, OddFilesAndFoldersAreNeitherListedNorLocated) {
    file("topics/Closed/2024/Y.txt");  // listed, but a year folder is not searched by lookup
    file("topics/Closed/24/a.txt");
    file("topics/Closed/2024x/b.txt");
    file("topics/Closed/2024/Q5/c.txt");
    // Where the file system folds case, opening X.txt would reach this file, so lookup cannot rely
    // on the file's existence alone.
    file("topics/X.TXT");
    file("topics/X.md");
    file("topics/..txt");   // its stem "." would make topics its own subtopic folder
    file("topics/...txt");  // and ".." the storage root
    file("topics/.txt");
    folder("topics/F.txt");  // a folder is no topic file
    file("topics/stray.png");
    file("topics/K.txt");
    file("topics/K");  // a file where the subtopic folder would be

    const auto children = storage::list_topic_children(storage_, {});
    EXPECT_EQ(names(children.open), (Names{"K"}));
    EXPECT_EQ(names(children.closed), (Names{"Y"}));
    for (const TopicPath& p :
         {TopicPath{"Y"}, TopicPath{"a"}, TopicPath{"b"}, TopicPath{"c"}, TopicPath{"X"}, TopicPath{"."},
          TopicPath{".."}, TopicPath{""}, TopicPath{"F"}, TopicPath{"K", ".."}, TopicPath{"K", "."}}) {
        EXPECT_FALSE(storage::locate_topic(dir_.path(), p).has_value()) << storage::display_topic_path(p);
    }
    EXPECT_FALSE(storage::topic_has_children(dir_.path(), {"K"}));
    // The count includes the topic itself, hence 1 for a topic without subtopics.
    EXPECT_EQ(storage::count_subtree_topics(dir_.path(), {"K"}), 1u);
    EXPECT_TRUE(storage::list_topic_children(storage_, {"K"}).open.empty());
}

// Notes with equal times fall back to names compared byte by byte: B (0x42) before a (0x61), a
// before the longer ab, and 中 last, since its UTF-8 bytes lie above ASCII. Time decides first, so
// new leads and old ends the list.
TEST_F(TopicTree, OpenChildrenNewestFirstThenByNameBytes) {
    for (const char* n : {"a", "B", "ab", "中", "old", "new"}) file(std::string("topics/") + n + ".txt");
    const char* same = "2025-01-01T10:00:00+08:00";
    for (const char* n : {"a", "B", "ab", "中"}) set_times(std::string("topics/") + n + ".txt", same);
    set_times("topics/old.txt", "2020-01-01T00:00:00+00:00");
    // The same instant written in another offset is the same time.
    set_times("topics/new.txt", "2025-06-01T00:00:00-05:00");
    const auto children = storage::list_topic_children(storage_, {});
    EXPECT_EQ(names(children.open), (Names{"new", "B", "a", "ab", "中", "old"}));
    EXPECT_TRUE(children.closed.empty());
    EXPECT_EQ(to_instant(children.open[0].modified), to_instant(at("2025-06-01T00:00:00-05:00")));
}

// The topic newer has the oldest modification time but the latest closing time, and comes first.
// none-b was modified in 2030 and still follows none-a, so among topics without a closing time the
// name decides.
TEST_F(TopicTree, ClosedChildrenByClosingTimeThoseWithoutOneLast) {
    file("topics/Closed/none-b.txt");
    file("topics/Closed/none-a.txt");
    file("topics/Closed/2023/Q4/older.txt");
    file("topics/Closed/2025/Q1/newer.txt");
    file("topics/Closed/2024/Q2/mid.txt");
    set_times("topics/Closed/2023/Q4/older.txt", "2023-11-02T09:00:00+08:00", "2023-11-02T09:00:00+08:00");
    set_times("topics/Closed/2025/Q1/newer.txt", "2020-01-01T00:00:00+08:00", "2025-02-01T09:00:00+08:00",
              42);
    set_times("topics/Closed/2024/Q2/mid.txt", "2024-05-01T00:00:00+08:00", "2024-05-01T00:00:00+08:00");
    // A modification time alone does not make a closing time.
    set_times("topics/Closed/none-b.txt", "2030-01-01T00:00:00+08:00");
    const auto children = storage::list_topic_children(storage_, {});
    EXPECT_EQ(names(children.closed), (Names{"newer", "mid", "older", "none-a", "none-b"}));
    ASSERT_EQ(children.closed.size(), 5u);
    EXPECT_TRUE(children.closed[0].closed);
    EXPECT_EQ(children.closed[0].scroll_line, 42u);
    ASSERT_TRUE(children.closed[0].closed_at.has_value());
    EXPECT_EQ(to_instant(*children.closed[0].closed_at), to_instant(at("2025-02-01T09:00:00+08:00")));
    EXPECT_EQ(to_instant(children.closed[0].modified), to_instant(at("2020-01-01T00:00:00+08:00")));
    EXPECT_FALSE(children.closed[3].closed_at.has_value());
}

TEST_F(TopicTree, SubtreeCountsAndChildTests) {
    file("topics/A.txt");
    file("topics/A/B.txt");
    file("topics/A/C.txt");
    file("topics/A/Closed/2025/Q2/D.txt");
    file("topics/A/assets/x.txt");
    file("topics/A/notes.md");
    // The 4 are A itself, B, C and the closed D; x.txt under assets and notes.md are no topics.
    EXPECT_EQ(storage::count_subtree_topics(dir_.path(), {"A"}), 4u);
    EXPECT_EQ(storage::count_subtree_topics(dir_.path(), {"missing"}), 0u);

    file("topics/Q.txt");
    file("topics/Q/Closed/2024/Q3/only.txt");
    file("topics/Y.txt");
    file("topics/Y/Closed/2024/flat.txt");
    file("topics/N.txt");
    file("topics/N/Closed/2024/Q5/ignored.txt");
    file("topics/N/assets/x.txt");
    file("topics/N/..txt");
    // Y has a child because notes directly in a year folder count here as they do in a listing. N
    // has none: Q5 is no quarter, assets is skipped and ..txt has no usable name. The empty path
    // gives false even though the top level holds topics.
    struct Case {
        TopicPath path;
        bool has;
    } cases[] = {{{"A"}, true},       {{"Q"}, true}, {{"Y"}, true},       {{"N"}, false},
                 {{"A", "B"}, false}, {{}, false},   {{"missing"}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(storage::topic_has_children(dir_.path(), c.path), c.has)
            << storage::display_topic_path(c.path);
    }
}

// A comes before B by its later time. Below A, the open A1 and its subtree precede the closed A2,
// and only after all of A does the walk go on to B and then to the closed topics of the top level.
TEST_F(TopicTree, WholeTreeListsEachTopicBeforeItsSubtreeOpenBeforeClosed) {
    file("topics/A.txt");
    file("topics/A/A1.txt");
    file("topics/A/A1/A1a.txt");
    file("topics/A/Closed/2024/Q1/A2.txt");
    file("topics/A/Closed/2024/Q1/A2/A2a.txt");
    file("topics/B.txt");
    file("topics/Closed/C.txt");
    file("topics/Closed/C/C1.txt");
    file("topics/Closed/2024/flat.txt");
    set_times("topics/A.txt", "2025-01-02T00:00:00+00:00");
    set_times("topics/B.txt", "2025-01-01T00:00:00+00:00");

    std::vector<std::pair<TopicPath, fs::path>> all;
    storage::list_all_topics(storage_, {}, all);
    Names got;
    for (const auto& [p, f] : all) got.push_back(storage::display_topic_path(p));
    EXPECT_EQ(got, (Names{"A", "A/A1", "A/A1/A1a", "A/A2", "A/A2/A2a", "B", "C", "C/C1", "flat"}));
    EXPECT_EQ(all[3].second, path("topics/A/Closed/2024/Q1/A2.txt"));

    std::vector<TopicPath> subtree;
    storage::collect_subtree_topics(storage_, {"A"}, subtree);
    EXPECT_EQ(subtree, (std::vector<TopicPath>{
                           {"A"}, {"A", "A1"}, {"A", "A1", "A1a"}, {"A", "A2"}, {"A", "A2", "A2a"}}));
    subtree.clear();
    // The empty path starts at the top level and adds no entry for the root: the 9 listed topics
    // less flat make 8.
    storage::collect_subtree_topics(storage_, {}, subtree);
    // "flat" lies directly in a year folder: listed, but not found by lookup.
    EXPECT_EQ(subtree.size(), 8u);
    EXPECT_EQ(std::count(subtree.begin(), subtree.end(), TopicPath{"flat"}), 0);
    subtree.clear();
    storage::collect_subtree_topics(storage_, {"missing"}, subtree);
    EXPECT_TRUE(subtree.empty());
}

// The whole-tree walk keys its metadata lookups folder by folder: every kind
// of folder must give the key the file's own path gives.
TEST_F(TopicTree, WholeTreeFindsTheMetadataOfTopicsInEveryKindOfFolder) {
    // Scroll numbers differ from case to case, so an entry taken from another topic's key would
    // show.
    const struct {
        const char* file;
        const char* topic;
        std::uint32_t scroll;
        const char* keyed_as = nullptr;  // the path the topic's path names, when not `file`
    } cases[] = {
        {"topics/主题.txt", "主题", 1},
        {"topics/主题/子题.txt", "主题/子题", 2},
        {"topics/主题/子题/孙题.txt", "主题/子题/孙题", 3},
        {"topics/主题/Closed/2024/Q3/关.txt", "主题/关", 4},
        {"topics/主题/Closed/2024/Q3/关/里.txt", "主题/关/里", 5},
        {"topics/Closed/平.txt", "平", 6},
        {"topics/Closed/2023/年.txt", "年", 7},
        // The subtopic folder is named in another letter case on disk; the
        // lookup of the path Alpha/Beta names it as the path does.
        {"topics/Alpha.txt", "Alpha", 8},
        {"topics/alpha/Beta.txt", "Alpha/Beta", 9, "topics/Alpha/Beta.txt"},
    };
    for (const auto& c : cases) {
        file(c.file);
        // For Beta the file goes to topics/alpha, but its entry is stored under topics/Alpha: the
        // walk finds it only if the key is built from the topic names and not from the folder's
        // spelling on disk.
        set_times(c.keyed_as ? c.keyed_as : c.file, "2024-01-01T00:00:00+00:00", std::nullopt, c.scroll);
    }
    std::vector<storage::TopicEntry> all;
    storage::list_all_topic_entries(storage_, {}, all);
    // Equal sizes rule out extra entries, such as Beta listed twice; the loop below then only has
    // to find each one.
    ASSERT_EQ(all.size(), std::size(cases));
    for (const auto& c : cases) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const storage::TopicEntry& e) {
            return storage::display_topic_path(e.path) == c.topic;
        });
        ASSERT_NE(it, all.end()) << c.topic;
        EXPECT_EQ(it->scroll_line, c.scroll) << c.topic;
        EXPECT_EQ(to_instant(it->modified), to_instant(at("2024-01-01T00:00:00+00:00"))) << c.topic;
    }
}

TEST_F(TopicTree, ReadingAndInfo) {
    file("topics/A.txt", "正文 text");
    file("topics/Closed/2024/Q1/Bad.txt", "\xFF\xFE");
    set_times("topics/A.txt", "2025-03-01T08:00:00+08:00", std::nullopt, 7);
    auto text = storage::read_topic(dir_.path(), {"A"});
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), "正文 text");

    i18n::set_ui_language(1);
    auto missing = storage::read_topic(dir_.path(), {"工作", "缺"});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text(), "Topic “工作/缺” does not exist");
    // The bytes FF FE are not valid UTF-8. The topic itself is found, so the error names its file,
    // where the one for a missing topic names the topic path.
    auto bad = storage::read_topic(dir_.path(), {"Bad"});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message,
              "Failed to read the topic: " + base::utf8::quoted_path(path("topics/Closed/2024/Q1/Bad.txt")));
    EXPECT_FALSE(bad.error().causes.empty());
    i18n::set_ui_language(0);
    EXPECT_EQ(storage::err_topic_missing({"a", "b"}).text(), "事务「a/b」不存在");
    EXPECT_EQ(storage::err_target_topic_missing({"x"}).text(), "目标事务「x」不存在");
    EXPECT_EQ(storage::err_delete_topic(fs::path(L"C:\\n\\A.txt")).text(),
              "删除事务失败：\"C:\\\\n\\\\A.txt\"");

    auto info = storage::topic_info(storage_, {"A"});
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->file, path("topics/A.txt"));
    EXPECT_EQ(info->scroll_line, 7u);
    EXPECT_EQ(to_instant(info->modified), to_instant(at("2025-03-01T08:00:00+08:00")));
    EXPECT_FALSE(info->closed);
    // Info does not depend on readable text, so it works for Bad. closed follows from the file's
    // place, while closed_at comes from metadata, which was not set here; a closed topic may
    // therefore lack a closing time.
    auto closed = storage::topic_info(storage_, {"Bad"});
    ASSERT_TRUE(closed.ok());
    EXPECT_TRUE(closed->closed);
    EXPECT_FALSE(closed->closed_at.has_value());
    EXPECT_FALSE(storage::topic_info(storage_, {"nope"}).ok());
}

// The quarter follows the calendar date as written, without a change to UTC: 20:00 on 31 March at
// -05:00 is 01:00 on 1 April in UTC but stays in Q1. Years are padded to four digits, as in 0999,
// the form a year folder must have to be listed.
TEST(TopicTreeRules, QuarterFolderOfTheDateInItsOwnOffset) {
    struct Case {
        const char* time;
        const wchar_t* want;
    } cases[] = {
        {"2025-03-31T23:59:59+08:00", L"C\\Closed\\2025\\Q1"},
        {"2025-04-01T00:00:00+08:00", L"C\\Closed\\2025\\Q2"},
        {"2025-03-31T20:00:00-05:00", L"C\\Closed\\2025\\Q1"},  // already April in UTC
        {"2024-09-30T12:00:00+00:00", L"C\\Closed\\2024\\Q3"},
        {"2023-11-02T09:00:00+08:00", L"C\\Closed\\2023\\Q4"},
        {"0999-01-01T00:00:00+00:00", L"C\\Closed\\0999\\Q1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storage::closed_quarter_dir(L"C\\Closed", at(c.time)), fs::path(c.want)) << c.time;
    }
}
