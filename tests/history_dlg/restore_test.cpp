// The restore of a snapshot without the dialog: the forced snapshot of the
// text it replaces, the write through a temporary file, the save of the open
// document first, and every failure leaving the file as it was.
#include "ui/history_dlg/restore.h"

#include <gtest/gtest.h>

#include "app/current_doc.h"
#include "app_fixture.h"
#include "base/datetime.h"
#include "base/utf8.h"
#include "storage/storage.h"
#include "sys/faults.h"

namespace {

namespace fs = std::filesystem;
using history_test::App;
using sys::faults::Op;
using testing_support::read_file;
using testing_support::write_file;

const storage::DocId kPlan = storage::DocId::memo("plan");
// A time before the test began, so a snapshot planted with it counts as older than one the restore
// records while the test runs.
const std::int64_t kAnHourAgo = base::datetime::now().seconds - 3600;

// Lists the names directly inside the folder, subfolders included but not entered. The iterator
// gives no fixed order, so the names are sorted before a test compares them. A missing folder
// throws instead of giving an empty list.
std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(base::utf8::from_path(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

class Restore : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test body early, so an armed fault cannot reach the next
    // test.
    void TearDown() override { sys::faults::disarm(); }

    base::Status restore(const storage::DocId& doc, std::string_view body) {
        return ui::history_dlg::restore_document(app.state.notes, app.state.editor, app.state.errors, doc,
                                                 body);
    }

    App app;
};

}  // namespace

// The planted snapshot already holds the body to be restored. The new entry must therefore be the
// replaced text, and the restored body must not become a third one.
TEST_F(Restore, TheTextItReplacesIsRecordedBeforeTheBodyIsWritten) {
    write_file(app.notes("memos/plan.txt"), "current text");
    app.snapshot("memos/plan.txt", "older 中文\r\n", kAnHourAgo);
    ASSERT_EQ(app.state.notes.history.entries.size(), 1u);

    ASSERT_TRUE(restore(kPlan, "older 中文\r\n").ok());
    EXPECT_EQ(read_file(app.notes("memos/plan.txt")), "older 中文\r\n");
    ASSERT_EQ(app.state.notes.history.entries.size(), 2u);
    EXPECT_EQ(app.state.notes.history.entries[1].key, "memos/plan.txt");
    EXPECT_EQ(app.body(1), "current text");
    // A temporary file left behind by the write would show up here as a second name.
    EXPECT_EQ(files_in(app.notes("memos")), std::vector<std::string>{"plan.txt"});
    // Not the open document: the editor is left alone.
    EXPECT_FALSE(app.state.notes.open_doc && app.state.notes.open_doc->id == kPlan);

    // A text that already is the newest snapshot is not recorded twice.
    write_file(app.notes("memos/plan.txt"), "current text");
    // After the first restore the newest snapshot of the memo is "current text", which is what the
    // file holds again. The count therefore stays at 2, although the body is written once more.
    ASSERT_TRUE(restore(kPlan, "older 中文\r\n").ok());
    EXPECT_EQ(read_file(app.notes("memos/plan.txt")), "older 中文\r\n");
    EXPECT_EQ(app.state.notes.history.entries.size(), 2u);
}

// There is no text to replace, so nothing is recorded. The date alone gives the path, with month
// and day padded to two digits: 2024, 5, 1 becomes diary/2024/05/2024-05-01.txt.
TEST_F(Restore, ADiaryDayWithoutItsFileGetsItWithItsFolders) {
    const storage::DocId day = storage::DocId::diary({2024, 5, 1});
    ASSERT_TRUE(restore(day, "a day").ok());
    EXPECT_EQ(read_file(app.notes("diary/2024/05/2024-05-01.txt")), "a day");
    EXPECT_TRUE(app.state.notes.history.entries.empty());
}

TEST_F(Restore, TheOpenDocumentIsSavedFirstThenShowsTheBody) {
    write_file(app.notes("memos/plan.txt"), "v1");
    app::open_document(app.state, kPlan);
    ASSERT_TRUE(app.state.notes.open_doc && app.state.notes.open_doc->id == kPlan);
    // The edit exists in the editor alone, while the disk still holds "v1". A restore that skipped
    // the save would lose it without a snapshot.
    editor::insert_text(app.state.editor, " edited");
    ASSERT_TRUE(app.state.editor.dirty);

    ASSERT_TRUE(restore(kPlan, "old\nbody").ok());
    EXPECT_EQ(read_file(app.notes("memos/plan.txt")), "old\nbody");
    // The save recorded the edited text; the forced snapshot found it there.
    ASSERT_FALSE(app.state.notes.history.entries.empty());
    // The ASSERT above keeps size() - 1 from wrapping around on an empty history.
    EXPECT_EQ(app.body(app.state.notes.history.entries.size() - 1), "v1 edited");
    EXPECT_EQ(app.state.editor.text, "old\nbody");
    EXPECT_FALSE(app.state.editor.dirty);
    EXPECT_TRUE(app.state.editor.undo_stack.empty());
    // The cursor stands at the end of the new text: 3 bytes, a line feed and 4 bytes make 8.
    EXPECT_EQ(app.state.editor.cursor, 8u);
    // Two writes reach the file, the save and then the restored body. The document must carry the
    // time of the second.
    EXPECT_EQ(app.state.notes.open_doc->disk_time, storage::file_write_time(app.notes("memos/plan.txt")));
}

TEST_F(Restore, AFailedSaveOfTheOpenDocumentStopsTheRestore) {
    write_file(app.notes("memos/plan.txt"), "v1");
    app::open_document(app.state, kPlan);
    editor::insert_text(app.state.editor, " edited");
    // Counted after the open and the edit, so the comparison at the end covers what the restore
    // adds and nothing else.
    const std::size_t before = app.state.notes.history.entries.size();

    // The first write and those after it fail. The save comes first, so the restore ends there and
    // never gets to its own write.
    sys::faults::arm({{.op = Op::write, .fail_call = 1, .and_later = true}});
    const base::Status status = restore(kPlan, "old body");
    sys::faults::disarm();

    ASSERT_FALSE(status.ok());
    // Two prefixes are stacked: the restore puts its own in front of the message it got from the
    // failed save.
    EXPECT_TRUE(status.error().text().starts_with("Failed to save: Failed to save the memo: "))
        << status.error().text();
    // The failure travels in the returned status alone; it must not wait in the error state to be
    // shown a second time.
    EXPECT_FALSE(app.state.errors.pending_error.has_value());
    EXPECT_EQ(read_file(app.notes("memos/plan.txt")), "v1");
    EXPECT_EQ(app.state.editor.text, "v1 edited");
    EXPECT_TRUE(app.state.editor.dirty);
    EXPECT_EQ(app.state.notes.history.entries.size(), before);
}

TEST_F(Restore, AFailureLeavesTheFileAndTheEditorAsTheyWere) {
    struct Case {
        const char* name;
        sys::faults::Plan fault;
        bool log_writable;
        // When true, the forced snapshot finds its text already there and adds nothing, so the
        // failing step is the one the case names and not the recording.
        bool text_in_history;  // the file's text is already the newest snapshot
        std::string message;
    };
    const std::string write_failed = "Failed to write file: ";
    const Case cases[] = {
        {"the temporary file cannot be moved over it",
         {.op = Op::replace, .fail_call = 1, .and_later = true},
         true,
         false,
         write_failed},
        // A direct write would empty the file before failing too.
        {"the temporary file cannot be written",
         {.op = Op::write,
          .fail_call = 1,
          .and_later = true,
          .error = {ERROR_ACCESS_DENIED, std::system_category()}},
         true,
         true,
         write_failed},
        {"the disk is full", {.op = Op::write, .fail_call = 1, .and_later = true}, true, true, write_failed},
        {"the folder cannot be made",
         {.op = Op::create_folder, .fail_call = 1, .and_later = true},
         true,
         true,
         "Failed to create the folder: "},
        {"the text it replaces cannot be recorded", {}, false, false, "快照库文件头无效："},
    };
    for (const Case& c : cases) {
        // A new App for each case, so that no case sees the history, editor or files of the one
        // before.
        App fresh;
        write_file(fresh.notes("memos/plan.txt"), "current");
        app::open_document(fresh.state, kPlan);
        ASSERT_EQ(fresh.state.editor.text, "current") << c.name;
        if (c.text_in_history) fresh.snapshot("memos/plan.txt", "current", kAnHourAgo);
        // Switched off after the planting above, which needs the log itself. The last case depends
        // on this flag, since its fault plan is empty.
        fresh.state.notes.history.writable = c.log_writable;
        const std::size_t before = fresh.state.notes.history.entries.size();

        // Armed once the file, the open document and the history are in place; otherwise the setup
        // would use up the failing call.
        sys::faults::arm({c.fault});
        const base::Status status = ui::history_dlg::restore_document(
            fresh.state.notes, fresh.state.editor, fresh.state.errors, kPlan, "snapshot body");
        sys::faults::disarm();

        EXPECT_FALSE(status.ok()) << c.name;
        if (!status.ok()) {
            EXPECT_TRUE(status.error().text().starts_with(c.message))
                << c.name << ": " << status.error().text();
        }
        EXPECT_EQ(read_file(fresh.notes("memos/plan.txt")), "current") << c.name;
        EXPECT_EQ(fresh.state.editor.text, "current") << c.name;
        // Of the five cases, the failed replace alone takes this branch: 0 entries before, 1
        // after. In the others the text was recorded already or the log refuses it, so the count
        // must not move.
        if (c.log_writable && !c.text_in_history) {
            // The write failed, but the text it would have replaced is in the history now.
            ASSERT_EQ(fresh.state.notes.history.entries.size(), before + 1) << c.name;
            EXPECT_EQ(fresh.body(before), "current") << c.name;
        } else {
            EXPECT_EQ(fresh.state.notes.history.entries.size(), before) << c.name;
        }
    }
}

TEST_F(Restore, ATopicThatCannotBeLocatedHasNoFileToRestore) {
    const storage::DocId gone = storage::DocId::topic({"Gone"});
    const base::Status status = restore(gone, "body");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().text(), "Cannot locate that file, so its history is unavailable.");
    // The refusal comes before any write, so it must not create the topic's file either.
    EXPECT_FALSE(testing_support::exists(app.notes("topics/Gone.txt")));

    // Language 0 selects the Chinese text. The error is built directly here, because the restore
    // above already gave its message in English.
    testing_support::LanguageGuard chinese(0);
    EXPECT_EQ(ui::history_dlg::err_history_unavailable().text(), "找不到该文件的路径，无法查看历史快照。");
}
