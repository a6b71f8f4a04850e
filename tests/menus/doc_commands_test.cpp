// The diary, memo and topic commands on real storage folders, with boxes
// that answer as the test says and hooks that record the order of the steps.
#include "ui/menus/doc_commands.h"

#include <windows.h>

#include <objbase.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../assets/trash.h"
#include "base/datetime.h"
#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/meta/meta.h"
#include "storage/storage.h"
#include "storage/topics/topic_path_ops.h"
#include "support/fixture.h"
#include "sys/recycle_bin.h"

namespace fs = std::filesystem;
using storage::DocId;
using storage::TopicPath;

namespace {

// Starts COM as a single-threaded apartment before the first test, on the thread that runs them,
// for the shell's Recycle Bin. SUCCEEDED also accepts the answer that COM was already started
// there.
class ComEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
};
// The initializer runs before main, which registers the environment in time for RUN_ALL_TESTS.
// GoogleTest takes ownership of the object, so nothing here deletes it. The variable exists for
// its initializer alone.
[[maybe_unused]] auto* const com_environment = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

// The folder where recycled files can be found again, or an empty path when the environment names
// none; the tests that look into it then skip themselves.
fs::path trash_files() {
    const auto dir = test_paths::unix_dir_from_env("VELLORAN_TEST_TRASH");
    return dir ? *dir : fs::path();
}

// Names no earlier run left in the trash.
std::string unique(const char* what) {
    return std::string(what) + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Runs the commands on a temporary storage, with hooks that append a line to log_ and answer from
// the fields at the bottom. The hooks read those fields when called, so a test can change an
// answer between two commands. GoogleTest builds a new fixture for each test, which brings back
// the defaults and an empty log.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected log lines and error texts are the English ones.
        i18n::set_ui_language(1);
        auto opened = storage::open_storage(dir_.path());
        ASSERT_TRUE(opened.ok());
        store_ = std::move(opened).value();
        hooks_.confirm = [this](std::string_view title, std::string_view question, std::string_view button) {
            log_.push_back("confirm " + std::string(title) + " | " + std::string(question) + " | " +
                           std::string(button));
            return answer_;
        };
        // The prompt is left out of the log. An empty typed_ stands for a cancelled box.
        hooks_.input = [this](std::string_view title, std::string_view, std::string_view initial) {
            log_.push_back("input " + std::string(title) + " | " + std::string(initial));
            return typed_;
        };
        hooks_.show_error = [this](std::string_view text) { log_.push_back("error " + std::string(text)); };
        // Logged differently from the plain save below, so a test can tell which of the two a
        // command asked for.
        hooks_.save_and_recycle = [this] {
            log_.push_back("save+recycle");
            return save_ok_;
        };
        hooks_.save = [this] {
            log_.push_back("save");
            return save_ok_;
        };
        hooks_.snapshot = [this](const fs::path& p) { log_.push_back("snapshot " + key(p)); };
        // The attempt is logged before the answer is decided, so refused calls show up too. The
        // real call reports success with a value that tests false, hence the negation. The
        // substitute deletes for good, and a path that does not exist counts as a failure because
        // nothing was removed.
        hooks_.recycle = [this](const fs::path& p) {
            log_.push_back("recycle " + key(p));
            if (!recycle_ok_) return false;
            return real_recycle_ ? !sys::move_to_recycle_bin(p) : fs::remove_all(p) > 0;
        };
        hooks_.open = [this](const DocId& id) { log_.push_back("open " + shown(id)); };
        hooks_.drop_and_open = [this](const DocId& id) { log_.push_back("drop+open " + shown(id)); };
        hooks_.drop_and_open_start = [this] { log_.push_back("start"); };
        hooks_.refresh_open_topic = [this] { log_.push_back("refresh"); };
        hooks_.repaint = [this] { log_.push_back("repaint"); };
    }

    // Paths are logged relative to the storage root with forward slashes, so the expected lines do
    // not depend on the temporary folder.
    std::string key(const fs::path& p) const { return storage::meta::meta_key(store_.root, p); }
    // An id that is neither a topic nor a memo is a diary day, so the last line needs no check.
    static std::string shown(const DocId& id) {
        if (const auto* t = id.as_topic()) return "topic:" + storage::display_topic_path(t->path);
        if (const auto* m = id.as_memo()) return "memo:" + m->name;
        return "diary:" + base::datetime::format_date(id.as_diary()->date);
    }
    fs::path path(std::string_view relative) const { return dir_ / relative; }
    void file(std::string_view relative, std::string_view text = "") {
        testing_support::write_file(path(relative), text);
    }
    bool exists(std::string_view relative) const { return testing_support::exists(path(relative)); }
    // Gives the file a metadata entry for a later has_meta to look for. An ASSERT that fails here
    // leaves this helper, not the test that called it.
    void touch_meta(std::string_view relative) {
        ASSERT_TRUE(storage::meta::meta_put(store_, path(relative), 7, std::nullopt, std::nullopt).ok());
    }
    bool has_meta(std::string_view relative) const {
        // Drops the cached entries first, so the answer comes from what the command left on disk.
        storage::meta::reset_cache(*store_.meta);
        return storage::meta::meta_get(store_, relative).has_value();
    }
    // The log without the lines that begin with the prefix; rfind with position 0 compares at the
    // start alone.
    std::vector<std::string> steps_without(const char* prefix) const {
        std::vector<std::string> out;
        for (const auto& s : log_)
            if (s.rfind(prefix, 0) != 0) out.push_back(s);
        return out;
    }

    // Declared first and so destroyed last, after the storage that was opened in it.
    testing_support::TempDir dir_;
    storage::Storage store_;
    // Must stay below store_, from which it is initialized. Diary, memos and topics share one
    // storage here.
    storage::DocStores stores_{store_, store_, store_};
    ui::menus::CommandHooks hooks_;
    std::vector<std::string> log_;
    // By default the user agrees and each step succeeds, so a test sets just the answer that
    // should differ.
    bool answer_ = true;
    std::optional<std::string> typed_;
    bool save_ok_ = true;
    bool recycle_ok_ = true;
    // Set by the tests that look for the recycled files in the trash folder afterwards.
    bool real_recycle_ = false;
};

constexpr base::datetime::Date kDay{2026, 3, 5};

TEST_F(Commands, DeletingAnOpenDiaryDaySavesSnapshotsRecyclesThenOpensTheStart) {
    const fs::path trash = trash_files();
    if (trash.empty()) GTEST_SKIP() << "VELLORAN_TEST_TRASH is set by ctest";
    // The text file must truly reach the trash as well, not just vanish from the temporary folder.
    real_recycle_ = true;
    const std::string image = unique("day") + ".png";
    file("diary/2026/03/2026-03-05.txt", "今天\n![](" + image + ")\n");
    file("diary/2026/03/" + image, "png");
    touch_meta("diary/2026/03/2026-03-05.txt");

    // The day being deleted is also the open document, which is what brings in the save at the
    // beginning and the start page at the end.
    ui::menus::delete_diary_day(hooks_, stores_, DocId::diary(kDay), kDay);

    const std::vector<std::string> expected{
        "confirm Delete diary | Delete the diary entry “2026-03-05”?\nThe file and its referenced images "
        "will be "
        "moved to the Recycle Bin. | Delete",
        "save+recycle", "snapshot diary/2026/03/2026-03-05.txt", "recycle diary/2026/03/2026-03-05.txt",
        "start"};
    // Comparing the whole log fixes the order: the save comes before the snapshot, so the snapshot
    // can hold the latest text, and the snapshot comes before the file goes. The image has no
    // line, as it does not pass through the recycle hook.
    EXPECT_EQ(log_, expected);
    EXPECT_FALSE(exists("diary/2026/03/2026-03-05.txt"));
    // The unique name makes sure this is the image of the present run and not one left by an
    // earlier run.
    EXPECT_EQ(testing_support::read_file(trash / base::utf8::to_path(image)), "png");
    EXPECT_FALSE(has_meta("diary/2026/03/2026-03-05.txt"));
    // The emptied month and year folders go too.
    EXPECT_FALSE(exists("diary/2026"));
    EXPECT_TRUE(exists("diary"));
}

TEST_F(Commands, ADiaryDayStopsAtTheFirstFailureAndKeepsWhatFollows) {
    file("diary/2026/03/2026-03-05.txt", "![](kept.png)");
    file("diary/2026/03/kept.png", "png");
    touch_meta("diary/2026/03/2026-03-05.txt");
    // The question is asked each time, so it is filtered out to leave the steps that follow the
    // answer.
    const auto day_steps = [&] { return steps_without("confirm"); };

    answer_ = false;
    ui::menus::delete_diary_day(hooks_, stores_, std::nullopt, kDay);
    EXPECT_EQ(day_steps(), std::vector<std::string>{});

    // The open day cannot be saved: nothing is deleted over its unsaved text.
    answer_ = true;
    save_ok_ = false;
    ui::menus::delete_diary_day(hooks_, stores_, DocId::diary(kDay), kDay);
    // The command ends without an error line of its own when the save hook reports failure.
    EXPECT_EQ(day_steps(), std::vector<std::string>{"save+recycle"});

    // The Recycle Bin refuses the file: its images and metadata stay.
    log_.clear();
    recycle_ok_ = false;
    ui::menus::delete_diary_day(hooks_, stores_, std::nullopt, kDay);
    // The day is not open this time, so there is no save: a snapshot, the refused recycle and the
    // error make three.
    ASSERT_EQ(day_steps().size(), 3u);
    EXPECT_EQ(day_steps()[1], "recycle diary/2026/03/2026-03-05.txt");
    // Compared up to the opening quote, because the rest of the message is not the same in each
    // run.
    EXPECT_EQ(day_steps()[2].rfind("error Failed to delete the diary file: \"", 0), 0u) << day_steps()[2];
    EXPECT_TRUE(exists("diary/2026/03/kept.png"));
    EXPECT_TRUE(has_meta("diary/2026/03/2026-03-05.txt"));

    log_.clear();
    recycle_ok_ = true;
    // No file was made for 6 March, so the command has nothing to delete and must say so.
    ui::menus::delete_diary_day(hooks_, stores_, std::nullopt, base::datetime::Date{2026, 3, 6});
    EXPECT_EQ(log_.back(), "error Diary entry “2026-03-06” does not exist");
}

TEST_F(Commands, AMemoGoesToTheRecycleBinWithItsImagesAndMetadata) {
    file("memos/想法.txt", "![](assets/m.png)");
    file("memos/assets/m.png", "png");
    touch_meta("memos/想法.txt");
    // Another memo is open, so nothing is saved, and a repaint of the list is enough where the
    // open one would lead to the start page.
    ui::menus::delete_memo(hooks_, stores_, DocId::memo("other"), "想法");
    const std::vector<std::string> expected{
        "confirm Delete memo | Delete the memo “想法”?\nThe file will be moved to the Recycle Bin. | Delete",
        "snapshot memos/想法.txt", "recycle memos/想法.txt", "repaint"};
    EXPECT_EQ(log_, expected);
    EXPECT_FALSE(exists("memos/想法.txt"));
    EXPECT_FALSE(exists("memos/assets/m.png"));  // the real Recycle Bin took it
    EXPECT_FALSE(has_meta("memos/想法.txt"));
    EXPECT_TRUE(exists("memos"));

    log_.clear();
    // The memo went in the step above, so the same call now finds no file.
    ui::menus::delete_memo(hooks_, stores_, std::nullopt, "想法");
    EXPECT_EQ(log_.back(), "error Memo “想法” does not exist");

    file("memos/kept.txt", "![](assets/k.png)");
    file("memos/assets/k.png", "png");
    touch_meta("memos/kept.txt");
    recycle_ok_ = false;
    // This memo is the open one, yet after the refusal the editor must stay on it: no "start" may
    // appear in the log.
    ui::menus::delete_memo(hooks_, stores_, DocId::memo("kept"), "kept");
    EXPECT_EQ(log_.back().rfind("error Failed to delete the memo: \"", 0), 0u) << log_.back();
    EXPECT_TRUE(exists("memos/assets/k.png"));
    EXPECT_TRUE(has_meta("memos/kept.txt"));
    EXPECT_TRUE(std::find(log_.begin(), log_.end(), "start") == log_.end());
}

TEST_F(Commands, RenamingTheOpenMemoSavesFirstAndOpensItUnderItsNewName) {
    file("memos/a.txt", "text");
    file("memos/b.txt", "other");
    typed_ = "c";
    // A rename asks for the plain save, since the file lives on under another name. Opening it
    // again comes last, once the new file exists.
    ui::menus::rename_memo(hooks_, stores_, DocId::memo("a"), "a");
    EXPECT_EQ(log_, (std::vector<std::string>{"input Rename memo | a", "save", "open memo:c"}));
    EXPECT_EQ(testing_support::read_file(path("memos/c.txt")), "text");

    log_.clear();
    // typed_ is still "c", the name the first memo has just taken, so the rename is refused and
    // memo b keeps its file for the next step.
    ui::menus::rename_memo(hooks_, stores_, DocId::memo("x"), "b");  // not the open one
    EXPECT_EQ(log_.back(), "error A memo named “c” already exists; pick another name");
    typed_ = "d";
    ui::menus::rename_memo(hooks_, stores_, std::nullopt, "b");
    // With no document open there is nothing to save or open again, so the list is just repainted.
    EXPECT_EQ(log_.back(), "repaint");
    EXPECT_TRUE(exists("memos/d.txt"));

    // A failed save keeps the name, and typing a name and cancelling does nothing.
    log_.clear();
    save_ok_ = false;
    typed_ = "e";
    ui::menus::rename_memo(hooks_, stores_, DocId::memo("c"), "c");
    EXPECT_EQ(log_, (std::vector<std::string>{"input Rename memo | c", "save"}));
    EXPECT_TRUE(exists("memos/c.txt"));
    // The log is not cleared here: the input line being last shows that neither a save nor a
    // rename followed the cancelled box.
    typed_.reset();
    ui::menus::rename_memo(hooks_, stores_, DocId::memo("c"), "c");
    EXPECT_EQ(log_.back(), "input Rename memo | c");
}

TEST_F(Commands, DeletingATopicTakesItsWholeSubtreeInOrder) {
    const fs::path trash = trash_files();
    if (trash.empty()) GTEST_SKIP() << "VELLORAN_TEST_TRASH is set by ctest";
    real_recycle_ = true;
    const std::string name = unique("T");
    const std::string shared = unique("shared") + ".png";
    // The image lies in the assets folder of the topics section, outside the topic's own folder,
    // so it has to be recycled separately from the subtree.
    file("topics/" + name + ".txt", "![](assets/" + shared + ")");
    file("topics/assets/" + shared, "png");
    file("topics/" + name + "/B.txt", "b");
    file("topics/" + name + "/B/C.txt", "c");
    file("topics/" + name + "/Closed/2025/Q1/D.txt", "d");
    // A neighbour that must keep its file and its metadata.
    file("topics/X.txt", "x");
    touch_meta("topics/" + name + ".txt");
    touch_meta("topics/" + name + "/B/C.txt");
    touch_meta("topics/" + name + "/Closed/2025/Q1/D.txt");
    touch_meta("topics/X.txt");

    // The open document is C, two levels below the deleted topic. That is enough to require the
    // save first and the start page afterwards.
    ui::menus::delete_topic(hooks_, store_, DocId::topic({name, "B", "C"}), {name});

    const std::string t = "topics/" + name;
    const std::vector<std::string> expected{
        "confirm Delete topic | Delete the topic “" + name +
            "”?\nThis also deletes 3 subtopic(s), including closed ones. | Delete",
        "save+recycle",
        "snapshot " + t + ".txt",
        "snapshot " + t + "/B.txt",
        "snapshot " + t + "/B/C.txt",
        "snapshot " + t + "/Closed/2025/Q1/D.txt",
        "recycle " + t + ".txt",
        "recycle " + t,
        "start"};
    // The four notes are recorded before anything is recycled. Then two moves do for the whole
    // tree: the topic's own file, and its folder with B, C and the closed D inside. Those three
    // are also the count given in the question.
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(testing_support::read_file(trash / base::utf8::to_path(name + ".txt")),
              "![](assets/" + shared + ")");
    // The folder arrives in the trash as one piece, with its inner structure kept.
    EXPECT_EQ(testing_support::read_file(trash / base::utf8::to_path(name) / "B" / "C.txt"), "c");
    EXPECT_EQ(testing_support::read_file(trash / base::utf8::to_path(shared)), "png");
    EXPECT_FALSE(has_meta(t + ".txt"));
    EXPECT_FALSE(has_meta(t + "/B/C.txt"));
    EXPECT_FALSE(has_meta(t + "/Closed/2025/Q1/D.txt"));
    EXPECT_TRUE(has_meta("topics/X.txt"));
    EXPECT_TRUE(exists("topics/X.txt"));
}

TEST_F(Commands, ATopicWithoutMetadataLeavesMetaTxtAloneAndEmptyQuarterFoldersGo) {
    file("topics/A.txt");
    // Only images inside the note's folder or the section's assets go with a note.
    file("topics/A/Closed/2024/Q3/Old.txt", "![](../../../../../outside.png)\n![](../../../B/kept.png)");
    // The note lies in topics/A/Closed/2024/Q3, so five steps up lead to the storage root and the
    // first link points at this file.
    file("outside.png", "png");
    // Three steps up lead to topics/A, and the second link ends in the folder of another topic.
    file("topics/A/B/kept.png", "png");
    file("topics/A/Keep.txt");
    // The path names the topic as the user sees it, A/Old; the command finds the file under
    // Closed/2024/Q3 by itself. The open topic A/Keep is a sibling and not below it, so the end is
    // a repaint.
    ui::menus::delete_topic(hooks_, store_, DocId::topic({"A", "Keep"}), {"A", "Old"});
    EXPECT_EQ(log_.front(), "confirm Delete topic | Delete the topic “A/Old”? | Delete");
    EXPECT_EQ(log_.back(), "repaint");
    // Old.txt was the last file in there, so the quarter folder and the year folder are both
    // removed.
    EXPECT_FALSE(exists("topics/A/Closed/2024"));
    EXPECT_TRUE(exists("topics/A/Keep.txt"));
    // Deleting a topic that has no entry must not create the metadata file.
    EXPECT_FALSE(exists("meta.txt"));
    EXPECT_TRUE(exists("outside.png"));
    EXPECT_TRUE(exists("topics/A/B/kept.png"));
}

TEST_F(Commands, AFailedTopicDeleteStopsBeforeMetadataAndImages) {
    file("topics/A.txt", "![](assets/p.png)");
    file("topics/assets/p.png", "png");
    file("topics/A/B.txt");
    touch_meta("topics/A.txt");
    touch_meta("topics/A/B.txt");
    const auto last = [&] { return log_.back(); };

    save_ok_ = false;
    // The open topic lies below the deleted one, so its failed save stops the command before the
    // first file is touched.
    ui::menus::delete_topic(hooks_, store_, DocId::topic({"A", "B"}), {"A"});
    EXPECT_EQ(last(), "save+recycle");
    EXPECT_TRUE(exists("topics/A.txt"));

    save_ok_ = true;
    recycle_ok_ = false;
    ui::menus::delete_topic(hooks_, store_, std::nullopt, {"A"});
    EXPECT_EQ(last().rfind("error Failed to delete the topic: \"", 0), 0u) << last();
    EXPECT_TRUE(has_meta("topics/A.txt"));
    EXPECT_TRUE(exists("topics/assets/p.png"));

    // The file went but the subtopic folder would not.
    recycle_ok_ = true;
    // Removes text files but refuses folders: the topic's own file goes, and the second step, on
    // the folder topics/A, fails.
    hooks_.recycle = [this](const fs::path& p) {
        log_.push_back("recycle " + key(p));
        return p.extension() == L".txt" && fs::remove(p);
    };
    ui::menus::delete_topic(hooks_, store_, std::nullopt, {"A"});
    EXPECT_EQ(last().rfind("error Failed to delete the subtopics: \"", 0), 0u) << last();
    // Metadata is cleared after both moves have succeeded, so even the entry of the subtopic still
    // on disk is kept.
    EXPECT_TRUE(has_meta("topics/A/B.txt"));
    EXPECT_TRUE(exists("topics/assets/p.png"));

    log_.clear();
    ui::menus::delete_topic(hooks_, store_, std::nullopt, {"Gone"});
    // The question comes before the file is looked up, so a missing topic is still asked about,
    // without a line on subtopics.
    EXPECT_EQ(log_.front(), "confirm Delete topic | Delete the topic “Gone”? | Delete");
    EXPECT_EQ(last(), "error Topic “Gone” does not exist");
}

// A subtopic folder holding a link back to its own topic: the delete ends,
// and it neither walks nor recycles anything through the link.
TEST(CommandLinks, ALinkLoopInTheSubtreeEndsAndIsNotFollowed) {
    const char* value = std::getenv("VELLORAN_TEST_LINKS");
    // The links have to be prepared outside the test, and the folder must be given as a Unix path
    // starting with a slash.
    if (value == nullptr || *value != '/') GTEST_SKIP() << "VELLORAN_TEST_LINKS is set by ctest";
    const auto base = test_paths::unix_dir_from_env("VELLORAN_TEST_LINKS");
    ASSERT_TRUE(base);
    auto opened = storage::open_storage(*base / L"loop");
    ASSERT_TRUE(opened.ok());
    const storage::Storage s = std::move(opened).value();
    std::vector<std::string> recycled;
    // Nothing is open, so the hooks for saving and opening are not set.
    ui::menus::CommandHooks hooks;
    hooks.confirm = [](auto, auto, auto) { return true; };
    hooks.show_error = [](std::string_view text) { ADD_FAILURE() << text; };
    hooks.snapshot = [](const fs::path&) {};
    // Records the path and reports success without deleting, so the prepared folder with its links
    // stays as it was.
    hooks.recycle = [&](const fs::path& p) {
        recycled.push_back(storage::meta::meta_key(s.root, p));
        return true;
    };
    hooks.repaint = [] {};
    ui::menus::delete_topic(hooks, s, std::nullopt, {"A"});
    // Two moves and no more: the topic's file and its folder. A path reached through the link
    // would appear as a further entry.
    EXPECT_EQ(recycled, (std::vector<std::string>{"topics/A.txt", "topics/A"}));
}

TEST_F(Commands, CloseAndReopenMoveTheTopicAndReportTheirErrors) {
    file("topics/A.txt", "a");
    ui::menus::close_topic(hooks_, store_, DocId::topic({"A"}), {"A"});
    // Closing moves the file, so the open topic is saved first and refreshed afterwards to follow
    // it.
    EXPECT_EQ(log_, (std::vector<std::string>{"save+recycle", "refresh", "repaint"}));
    EXPECT_FALSE(exists("topics/A.txt"));
    const base::datetime::Date today = base::datetime::now_local().date;
    // The quarter comes from whole-number division: May gives (5 - 1) / 3 + 1 = 2, December (12 -
    // 1) / 3 + 1 = 4.
    const std::string quarter = "topics/Closed/" + std::to_string(today.year) + "/Q" +
                                std::to_string((today.month - 1) / 3 + 1) + "/A.txt";
    EXPECT_EQ(testing_support::read_file(path(quarter)), "a");

    log_.clear();
    ui::menus::close_topic(hooks_, store_, std::nullopt, {"A"});
    EXPECT_EQ(log_,
              (std::vector<std::string>{"error Failed to close the topic: Topic “A” is already closed"}));

    log_.clear();
    // The topic is found by its name alone, without year or quarter, and returns to its old place.
    // No document is open, so the save is absent, but the refresh is still called.
    ui::menus::reopen_topic(hooks_, store_, std::nullopt, {"A"});
    EXPECT_EQ(log_, (std::vector<std::string>{"refresh", "repaint"}));
    EXPECT_EQ(testing_support::read_file(path("topics/A.txt")), "a");
    ui::menus::reopen_topic(hooks_, store_, std::nullopt, {"A"});
    EXPECT_EQ(log_.back(), "error Failed to reopen: Topic “A” is already open");
    ui::menus::close_topic(hooks_, store_, std::nullopt, {"Gone"});
    EXPECT_EQ(log_.back(), "error Failed to close the topic: Topic “Gone” does not exist");
}

TEST_F(Commands, RenamingATopicKeepsAnOpenDescendantOpenUnderTheNewName) {
    file("topics/A.txt");
    file("topics/A/B.txt", "b");
    file("topics/A/B/C.txt", "c");
    typed_ = "新";
    // The renamed topic is the parent of the open one. The open path has to change in the middle,
    // from A/B/C to A/新/C, or the editor would point at a file that has moved.
    ui::menus::rename_topic(hooks_, store_, DocId::topic({"A", "B", "C"}), {"A", "B"});
    EXPECT_EQ(log_,
              (std::vector<std::string>{"input Rename topic | B", "save+recycle", "drop+open topic:A/新/C"}));
    EXPECT_EQ(testing_support::read_file(path("topics/A/新/C.txt")), "c");

    log_.clear();
    typed_ = "新";
    ui::menus::rename_topic(hooks_, store_, DocId::topic({"Other"}), {"A", "新"});
    // The box and the error, with no save between them, as the open topic is a different one. The
    // check also guards the access to log_[1].
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[1].rfind("error ", 0), 0u);  // the same name, said by the rename itself

    log_.clear();
    save_ok_ = false;
    typed_ = "Z";
    ui::menus::rename_topic(hooks_, store_, DocId::topic({"A"}), {"A"});
    EXPECT_EQ(log_.back(), "save+recycle");
    EXPECT_TRUE(exists("topics/A.txt"));
    save_ok_ = true;
    // Reserved names in any letter case, and a sibling's name, are refused; nothing is replaced.
    file("topics/Other.txt", "other");
    // The first two are the folder names the topics section uses itself; the third belongs to the
    // neighbour made above.
    for (const char* name : {"closed", "ASSETS", "Other"}) {
        typed_ = name;
        ui::menus::rename_topic(hooks_, store_, std::nullopt, {"A"});
        EXPECT_EQ(log_.back().rfind("error ", 0), 0u) << name;
        EXPECT_TRUE(exists("topics/A.txt")) << name;
    }
    EXPECT_EQ(testing_support::read_file(path("topics/Other.txt")), "other");
    typed_ = "Z";
    ui::menus::rename_topic(hooks_, store_, std::nullopt, {"A"});
    EXPECT_EQ(log_.back(), "repaint");
    // The folder of subtopics moves along with the topic's own file, so a note two levels down is
    // found under the new name.
    EXPECT_TRUE(exists("topics/Z/新/C.txt"));
}

}  // namespace
