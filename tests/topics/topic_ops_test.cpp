/*
 * Runs the operations that change the topic tree against real files: naming, creating, renaming,
 * moving, closing, reopening and pruning. Tests lay out files and metadata, make a call, then look
 * at the folder and at the metadata entries, since an operation has to keep the two in step. A
 * topic X is X.txt plus an optional folder X for its subtopics, and closed topics lie under Closed
 * by year and quarter. Refusals are checked by their text and by the files being left as they
 * were.
 */
#include "storage/topics/topic_ops.h"

#include <gtest/gtest.h>

#include "base/datetime.h"
#include "i18n/texts.h"
#include "storage/topics/topic_path_ops.h"
#include "storage/topics/topic_tree.h"
#include "topic_fixture.h"

namespace fs = std::filesystem;
using base::datetime::to_instant;
using storage::TopicPath;
using topic_test::at;

namespace {

// Messages are compared in English, which is language 1; TearDown puts back language 0, because
// the setting outlives the test and would otherwise reach later ones in the same process.
class TopicOps : public topic_test::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        i18n::set_ui_language(1);
    }
    void TearDown() override { i18n::set_ui_language(0); }

    // The quarter folder a topic closed now is filed in.
    static std::string quarter_now() {
        const auto now = base::datetime::now_local();
        // November gives (11 - 1) / 3 + 1 = 4, so a topic closed in November 2024 lies under
        // 2024/Q4. Integer division drops the remainder, so January to March all give 1.
        return base::datetime::format(now, "%Y") + "/Q" + std::to_string((now.date.month - 1) / 3 + 1);
    }
};

}  // namespace

TEST_F(TopicOps, NamesAreCleanedAndReservedNamesRefusedInAnyCase) {
    struct Case {
        const char* typed;
        const char* name;  // null: refused
    } cases[] = {
        {" Plan. ", "Plan"},    {"a/b:c", "abc"},       {"工作 计划", "工作 计划"},
        {"Closed", nullptr},    {"closed", nullptr},    {"ASSETS", nullptr},
        {" assets. ", nullptr}, {"Closed1", "Closed1"}, {"...", "Untitled"},
    };
    // The reserved check works on the cleaned name: " assets. " loses its spaces and dot and is
    // then refused. Whole names are compared, so Closed1 passes, and "...", of which cleaning
    // leaves nothing, becomes Untitled.
    for (const auto& c : cases) {
        auto got = storage::validate_topic_name(c.typed);
        if (c.name == nullptr) {
            ASSERT_FALSE(got.ok()) << c.typed;
            EXPECT_NE(got.error().message.find("is a reserved name (it clashes with the storage layout)"),
                      std::string::npos);
        } else {
            ASSERT_TRUE(got.ok()) << c.typed;
            EXPECT_EQ(got.value(), c.name);
        }
    }
    i18n::set_ui_language(0);
    EXPECT_EQ(storage::validate_topic_name("closed").error().text(),
              "「closed」为保留名（与存储结构冲突），请换名称");
}

TEST_F(TopicOps, CreateMakesTheFileTheClosedFolderAndTheMetadata) {
    auto created = storage::create_topic(storage_, {}, " Plan. ");
    ASSERT_TRUE(created.ok()) << created.error().text();
    EXPECT_EQ(created.value(), (TopicPath{"Plan"}));
    EXPECT_EQ(read("topics/Plan.txt"), "");
    // Closed is made in the container, beside the new topic's file: topics/Closed for Plan,
    // topics/Plan/Closed for the subtopic below.
    EXPECT_TRUE(fs::is_directory(path("topics/Closed")));
    const auto m = entry("topics/Plan.txt");
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(m->modified.has_value());
    EXPECT_FALSE(m->closed.has_value());

    // Plan has no subtopic folder yet; creating its first subtopic has to make topics/Plan as
    // well.
    auto sub = storage::create_topic(storage_, {"Plan"}, "子事务");
    ASSERT_TRUE(sub.ok()) << sub.error().text();
    EXPECT_EQ(sub.value(), (TopicPath{"Plan", "子事务"}));
    EXPECT_TRUE(exists("topics/Plan/子事务.txt"));
    EXPECT_TRUE(fs::is_directory(path("topics/Plan/Closed")));
}

// The cases share one folder, so each refusal has to leave it unchanged for the next. In the
// first, the taken name belongs to a closed topic: topic paths leave out Closed, so an open A
// beside it would have the same path P/A.
TEST_F(TopicOps, CreateRefusals) {
    file("topics/P.txt");
    file("topics/P/Closed/2024/Q2/A.txt");
    file("topics/F.txt");
    file("topics/F");  // a file where F's subtopic folder would go
    struct Case {
        TopicPath parent;
        const char* typed;
        std::string error;
    } cases[] = {
        {{"P"}, "A", "A sibling topic named “A” already exists (closed ones included); pick another name"},
        {{}, "P", "A sibling topic named “P” already exists (closed ones included); pick another name"},
        {{"missing"}, "A", "Parent topic “missing” does not exist"},
        {{}, "Assets", "“Assets” is a reserved name (it clashes with the storage layout); pick another name"},
        {{"F"}, "A", "Failed to create the folder: " + base::utf8::quoted_path(path("topics/F"))},
    };
    for (const auto& c : cases) {
        auto got = storage::create_topic(storage_, c.parent, c.typed);
        ASSERT_FALSE(got.ok()) << c.typed;
        EXPECT_EQ(got.error().message, c.error);
    }
    EXPECT_EQ(read("topics/F"), "");
    EXPECT_FALSE(exists("topics/P/A.txt"));
}

// A closed topic is renamed in place, inside its quarter folder. Metadata entries are keyed by
// file path, so the entry of subtopic B has to move along with that of A, though B's own name does
// not change.
TEST_F(TopicOps, RenameKeepsFolderMetadataAndSubtopicsTogether) {
    file("topics/Closed/2024/Q2/A.txt");
    file("topics/Closed/2024/Q2/A/B.txt");
    set_times("topics/Closed/2024/Q2/A.txt", "2024-05-01T00:00:00+08:00", "2024-05-02T00:00:00+08:00", 3);
    set_times("topics/Closed/2024/Q2/A/B.txt", "2024-04-01T00:00:00+08:00");

    auto renamed = storage::rename_topic(storage_, {"A"}, "新名");
    ASSERT_TRUE(renamed.ok()) << renamed.error().text();
    EXPECT_EQ(renamed.value(), (TopicPath{"新名"}));
    EXPECT_TRUE(exists("topics/Closed/2024/Q2/新名.txt"));
    EXPECT_TRUE(exists("topics/Closed/2024/Q2/新名/B.txt"));
    EXPECT_FALSE(exists("topics/Closed/2024/Q2/A"));
    EXPECT_FALSE(entry("topics/Closed/2024/Q2/A.txt").has_value());
    const auto moved = entry("topics/Closed/2024/Q2/新名.txt");
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->scroll_line, 3u);
    EXPECT_TRUE(entry("topics/Closed/2024/Q2/新名/B.txt").has_value());
}

// A has a subtopic folder, so its new name must be free both as a file and as a folder. That is
// why D is refused although there is no D.txt: A's subtopics would be mixed with the stray file.
// "A." is cleaned to A before it is compared with the old name.
TEST_F(TopicOps, RenameRefusalsChangeNothing) {
    file("topics/A.txt", "a");
    file("topics/A/kid.txt");
    file("topics/B.txt", "b");
    file("topics/C.txt", "c");
    file("topics/D/stray.txt");  // a folder named like the new subtopic folder
    struct Case {
        TopicPath path;
        const char* typed;
        std::string error;
    } cases[] = {
        {{"A"}, "A", "The new name is the same as the old one"},
        {{"A"}, "A.", "The new name is the same as the old one"},
        {{"A"}, "B", "A sibling topic named “B” already exists (closed ones included); pick another name"},
        // The file system folds case: the topic's own file is in the way.
        {{"A"}, "a", "A sibling topic named “a” already exists (closed ones included); pick another name"},
        {{"A"}, "D", "A sibling topic named “D” already exists (closed ones included); pick another name"},
        {{"missing"}, "X", "Topic “missing” does not exist"},
        {{"A"},
         "closed",
         "“closed” is a reserved name (it clashes with the storage layout); pick another name"},
    };
    for (const auto& c : cases) {
        auto got = storage::rename_topic(storage_, c.path, c.typed);
        ASSERT_FALSE(got.ok()) << c.typed;
        EXPECT_EQ(got.error().message, c.error);
    }
    EXPECT_EQ(read("topics/A.txt"), "a");
    EXPECT_EQ(read("topics/B.txt"), "b");
    EXPECT_TRUE(exists("topics/A/kid.txt"));
    EXPECT_TRUE(exists("topics/D/stray.txt"));
    EXPECT_FALSE(exists("topics/D.txt"));
    // Without a subtopic folder of its own, C may take a name whose folder exists.
    ASSERT_TRUE(storage::rename_topic(storage_, {"C"}, "D").ok());
    EXPECT_EQ(read("topics/D.txt"), "c");
}

// Follows one move from topics/A/B to the top level. The note, its subtopic folder, the metadata
// of B, C and D and the images the note names must all arrive together.
TEST_F(TopicOps, MoveCarriesTheSubtreeItsMetadataAndItsImages) {
    file("topics/A.txt");
    // The third link has a folder part, so kept.png is left in A/assets and the link text keeps
    // even its spaces.
    file("topics/A/B.txt", "![](pic.png) ![](same.png) ![]( assets/kept.png )");
    file("topics/A/B/C.txt");
    file("topics/A/B/Closed/2024/Q1/D.txt");
    file("topics/A/pic.png", "pic");
    file("topics/A/same.png", "moving");
    // Holds the name the moving image would take, so that one arrives as same-1.png.
    file("topics/same.png", "already there");
    file("topics/A/assets/kept.png", "kept");
    set_times("topics/A/B.txt", "2024-01-01T00:00:00+08:00", std::nullopt, 9);
    set_times("topics/A/B/C.txt", "2024-01-02T00:00:00+08:00");
    set_times("topics/A/B/Closed/2024/Q1/D.txt", "2024-01-03T00:00:00+08:00", "2024-01-03T00:00:00+08:00");

    auto moved = storage::move_topic(storage_, {"A", "B"}, {});
    ASSERT_TRUE(moved.ok()) << moved.error().text();
    EXPECT_EQ(moved.value(), (TopicPath{"B"}));
    EXPECT_TRUE(exists("topics/B/C.txt"));
    EXPECT_TRUE(exists("topics/B/Closed/2024/Q1/D.txt"));
    EXPECT_FALSE(exists("topics/A/B"));
    // The empty default makes a missing entry fail the comparison instead of dereferencing an
    // empty optional.
    EXPECT_EQ(entry("topics/B.txt").value_or(storage::meta::MetaEntry{}).scroll_line, 9u);
    EXPECT_TRUE(entry("topics/B/C.txt").has_value());
    EXPECT_TRUE(entry("topics/B/Closed/2024/Q1/D.txt").has_value());
    EXPECT_FALSE(entry("topics/A/B.txt").has_value());
    // Bare-name images follow the note; a taken name gets a number and the note is rewritten.
    EXPECT_EQ(read("topics/pic.png"), "pic");
    EXPECT_EQ(read("topics/same.png"), "already there");
    EXPECT_EQ(read("topics/same-1.png"), "moving");
    EXPECT_EQ(read("topics/A/assets/kept.png"), "kept");
    EXPECT_EQ(read("topics/B.txt"), "![](pic.png) ![](same-1.png) ![]( assets/kept.png )");

    // Onto its own parent nothing moves.
    auto same = storage::move_topic(storage_, {"B", "C"}, {"B"});
    ASSERT_TRUE(same.ok());
    EXPECT_EQ(same.value(), (TopicPath{"B", "C"}));
    EXPECT_TRUE(exists("topics/B/C.txt"));
}

// An empty target stands for the top level, while an empty source has no file to move and is
// refused. Moving A under A or A/B would put its subtopic folder inside itself. The clash in X is
// with a closed topic, which shares the path X/A with an open one.
TEST_F(TopicOps, MoveRefusals) {
    file("topics/A.txt", "a");
    file("topics/A/B.txt");
    file("topics/X.txt");
    file("topics/X/Closed/2023/Q1/A.txt", "closed A");
    file("topics/Y.txt");
    file("topics/Y/B.txt", "other B");
    struct Case {
        TopicPath source;
        TopicPath target;
        std::string error;
    } cases[] = {
        {{}, {"X"}, "The top-level container cannot be moved"},
        {{"A"}, {"A"}, "Cannot move the topic “A” into itself or one of its subtopics"},
        {{"A"}, {"A", "B"}, "Cannot move the topic “A” into itself or one of its subtopics"},
        {{"missing"}, {"X"}, "Topic “missing” does not exist"},
        {{"A"}, {"nope"}, "Target topic “nope” does not exist"},
        {{"A"}, {"X"}, "“X” already has a topic named “A” (closed ones included); rename it first"},
        {{"Y", "B"},
         {},
         "The top level already has a topic named “B” (closed ones included); rename it first"},
    };
    // Stands in the way of Y/B in the last case, which moves to the top level.
    file("topics/B.txt", "top B");
    for (const auto& c : cases) {
        auto got = storage::move_topic(storage_, c.source, c.target);
        ASSERT_FALSE(got.ok()) << storage::display_topic_path(c.source);
        EXPECT_EQ(got.error().message, c.error);
    }
    EXPECT_EQ(read("topics/A.txt"), "a");
    EXPECT_EQ(read("topics/B.txt"), "top B");
    EXPECT_EQ(read("topics/Y/B.txt"), "other B");
    EXPECT_EQ(read("topics/X/Closed/2023/Q1/A.txt"), "closed A");
    // The root of the tree is no topic whose files could move.
    EXPECT_FALSE(storage::move_topic_files(storage_, {}, path("topics"), path("topics/X")).ok());
    // Both calls are given the folders directly and do not go through move_topic, so they have to
    // refuse the empty path themselves.
    EXPECT_FALSE(storage::set_topic_closed(storage_, {}, path("topics"), path("topics/X"), true).ok());
    EXPECT_TRUE(exists("topics/A.txt"));
}

// The modification time of June 2024 would lead to 2024/Q2; landing in 2023/Q4 shows that it does
// not decide the folder. X has no subtopic folder at first, so the move has to build
// X/Closed/2023/Q4.
TEST_F(TopicOps, AClosedTopicMovesIntoTheQuarterOfItsClosingTime) {
    file("topics/Closed/2023/Q4/A.txt");
    file("topics/Closed/2023/Q4/A/S.txt");
    file("topics/X.txt");
    set_times("topics/Closed/2023/Q4/A.txt", "2024-06-01T00:00:00+08:00", "2023-11-02T10:00:00+08:00");
    auto moved = storage::move_topic(storage_, {"A"}, {"X"});
    ASSERT_TRUE(moved.ok()) << moved.error().text();
    EXPECT_EQ(moved.value(), (TopicPath{"X", "A"}));
    EXPECT_TRUE(exists("topics/X/Closed/2023/Q4/A.txt"));
    EXPECT_TRUE(exists("topics/X/Closed/2023/Q4/A/S.txt"));
    const auto loc = storage::locate_topic(dir_.path(), {"X", "A"});
    ASSERT_TRUE(loc.has_value());
    EXPECT_TRUE(loc->closed);
    // The emptied quarter, year and Closed folders of the old container are gone.
    EXPECT_FALSE(exists("topics/Closed"));
    EXPECT_TRUE(fs::is_directory(path("topics")));
    const auto m = entry("topics/X/Closed/2023/Q4/A.txt");
    ASSERT_TRUE(m.has_value() && m->closed.has_value());
    EXPECT_EQ(to_instant(*m->closed), to_instant(at("2023-11-02T10:00:00+08:00")));
}

// Closing files A, its subtopics and its image under the current quarter; reopening brings them
// back to topics. The scroll line has to survive both steps, while the closing time is set by the
// first and cleared by the second.
TEST_F(TopicOps, CloseAndReopenRoundTrip) {
    file("topics/A.txt", "![](a.png)");
    file("topics/A/S.txt");
    file("topics/a.png", "img");
    file("topics/Sib/Closed/.keep-not");  // not empty: stays
    folder("topics/Other/Closed");        // an empty Closed folder of a former sibling
    folder("topics/assets");
    // A modification time before 2021 lets the check below see that closing sets a new one.
    set_times("topics/A.txt", "2020-01-01T00:00:00+08:00", std::nullopt, 5);

    ASSERT_TRUE(storage::close_topic(storage_, {"A"}).ok());
    const std::string q = "topics/Closed/" + quarter_now();
    EXPECT_TRUE(exists(q + "/A.txt"));
    EXPECT_TRUE(exists(q + "/A/S.txt"));
    EXPECT_EQ(read(q + "/a.png"), "img");
    EXPECT_FALSE(exists("topics/a.png"));
    // Closing also sweeps empty folders nearby: Other goes together with its empty Closed, Sib
    // stays because its Closed holds a file, and assets stays although it is empty.
    EXPECT_FALSE(exists("topics/Other"));
    EXPECT_TRUE(exists("topics/Sib/Closed/.keep-not"));
    EXPECT_TRUE(fs::is_directory(path("topics/assets")));
    auto m = entry(q + "/A.txt");
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(m->closed.has_value());
    EXPECT_EQ(m->scroll_line, 5u);
    EXPECT_GT(to_instant(*m->modified), to_instant(at("2021-01-01T00:00:00+00:00")));

    auto again = storage::close_topic(storage_, {"A"});
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message, "Topic “A” is already closed");

    ASSERT_TRUE(storage::reopen_topic(storage_, {"A"}).ok());
    EXPECT_TRUE(exists("topics/A.txt"));
    EXPECT_TRUE(exists("topics/A/S.txt"));
    EXPECT_EQ(read("topics/a.png"), "img");
    EXPECT_FALSE(exists("topics/Closed"));  // the emptied quarter, year and Closed folders
    m = entry("topics/A.txt");
    ASSERT_TRUE(m.has_value());
    EXPECT_FALSE(m->closed.has_value());
    EXPECT_EQ(m->scroll_line, 5u);

    auto open_again = storage::reopen_topic(storage_, {"A"});
    ASSERT_FALSE(open_again.ok());
    EXPECT_EQ(open_again.error().message, "Topic “A” is already open");
    EXPECT_EQ(storage::close_topic(storage_, {"nope"}).error().message, "Topic “nope” does not exist");
}

// A.txt itself would fit at the target, but the folder A there would mix its stray file with A's
// subtopics. A refused close must leave the note and its subtopics together at their old place,
// not half moved.
TEST_F(TopicOps, MovingFilesNeverReplacesWhatIsAtTheTarget) {
    file("topics/A.txt", "open A");
    file("topics/A/S.txt");
    const std::string q = "topics/Closed/" + quarter_now();
    file(q + "/A/other.txt", "someone else's");  // a stray subtopic folder at the target
    auto closed = storage::close_topic(storage_, {"A"});
    ASSERT_FALSE(closed.ok());
    EXPECT_EQ(closed.error().message,
              "A sibling topic named “A” already exists (closed ones included); pick another name");
    EXPECT_EQ(read("topics/A.txt"), "open A");
    EXPECT_TRUE(exists("topics/A/S.txt"));
    EXPECT_EQ(read(q + "/A/other.txt"), "someone else's");
}

// Pruning removes empty folders below the start as well as above it: from x/y, the inner z, y and
// x all go, up to but not including topics. From a/b, c and b go, but a stays because it holds
// assets, which is kept even when empty.
TEST_F(TopicOps, PruneStopsAtTheStopFolderAndSparesAssets) {
    folder("topics/a/b/c");
    folder("topics/a/assets");
    folder("topics/x/y/z");
    storage::prune_empty_dirs_up(path("topics/x/y"), path("topics"));
    EXPECT_FALSE(exists("topics/x"));
    EXPECT_TRUE(fs::is_directory(path("topics")));
    storage::prune_empty_dirs_up(path("topics/a/b"), path("topics"));
    EXPECT_FALSE(exists("topics/a/b"));
    EXPECT_TRUE(fs::is_directory(path("topics/a/assets")));
    // Outside the stop folder nothing is removed.
    folder("elsewhere/e");
    storage::prune_empty_dirs_up(path("elsewhere/e"), path("topics"));
    EXPECT_TRUE(fs::is_directory(path("elsewhere/e")));
    // A missing folder counts as empty; topics does not, as it still holds a/assets.
    EXPECT_TRUE(storage::dir_is_empty(path("nope")));
    EXPECT_FALSE(storage::dir_is_empty(path("topics")));
}
