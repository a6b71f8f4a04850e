// The history dialog's window, built as the program builds it but never
// shown: its labels, rows and preview, the keys, and what Restore asks,
// writes and tells. The boxes are the test's own.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/current_doc.h"
#include "app_fixture.h"
#include "base/utf8.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/kit.h"
#include "platform/window.h"
#include "sys/faults.h"
#include "ui/history_dlg/history_dlg.h"

namespace {

namespace dlg = platform::dialog;
using history_test::App;
using testing_support::read_file;
using testing_support::write_file;

const storage::DocId kPlan = storage::DocId::memo("plan");
constexpr std::int64_t kAt1405 = 1709791500;  // 2024-03-07 14:05 in Shanghai
constexpr std::int64_t kAt1505 = 1709795100;

// The boxes are plain function pointers that carry no test object, so what they are given goes
// into globals, which SetUp clears for each test.
std::vector<std::string> g_asked;
std::vector<std::string> g_told;
bool g_answer = false;

bool fake_confirm(std::uint32_t, HWND, std::string_view title, std::string_view question,
                  std::string_view caption) {
    g_asked.push_back(std::string(title) + "|" + std::string(question) + "|" + std::string(caption));
    return g_answer;
}

void fake_message(std::uint32_t, HWND, std::string_view title, std::string_view text) {
    g_told.push_back(std::string(title) + "|" + std::string(text));
}

// Runs for each test in one process, so the class may be registered already. The result can be
// dropped, because a real failure shows up as a null window in SetUp.
HWND make_owner() {
    (void)platform::register_window_class(L"VelloranHistoryTestOwner", &DefWindowProcW);
    return CreateWindowExW(0, L"VelloranHistoryTestOwner", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 700,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Nothing here runs a message loop: SendMessageW returns after the window has dealt with the
// command or key, so its effects can be checked on the next line.
class HistoryDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(owner_, nullptr);
        g_asked.clear();
        g_told.clear();
        g_answer = false;
        rec.boxes = {&fake_confirm, &fake_message};
    }
    void TearDown() override {
        sys::faults::disarm();
        // After a restore or a close rec.hwnd names a window that is gone, hence IsWindow. The
        // comparison keeps the owner from being destroyed both here and below.
        if (rec.hwnd != owner_ && IsWindow(rec.hwnd)) DestroyWindow(rec.hwnd);
        DestroyWindow(owner_);
    }

    // Prepare fills the record from the state and the document, and build makes the window from
    // that record, so the order is fixed. A failed ASSERT leaves this helper, not the test that
    // called it.
    void open(const storage::DocId& doc) {
        ASSERT_TRUE(ui::history_dlg::prepare_history_dialog(rec, app.state, doc));
        ASSERT_TRUE(ui::history_dlg::build_history_dialog(rec));
    }
    HWND item(int id) const { return dlg::control(rec.hwnd, id); }
    std::string text_of(int id) const { return dlg::get_control_text(rec.hwnd, id); }
    std::vector<std::string> list() const {
        std::vector<std::string> rows;
        for (int i = 0; i < dlg::list_count(item(ui::history_dlg::kListId)); ++i)
            rows.push_back(dlg::list_item_text(item(ui::history_dlg::kListId), i));
        return rows;
    }
    // Selecting a list box row from code sends no LBN_SELCHANGE, so the message a click would
    // cause is sent by hand. Without it the preview would keep the old text.
    void choose(int row) {
        dlg::list_set_selection(item(ui::history_dlg::kListId), row);
        SendMessageW(rec.hwnd, WM_COMMAND, MAKEWPARAM(ui::history_dlg::kListId, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(item(ui::history_dlg::kListId)));
    }
    // Goes straight to the control, with no focus or dialog key handling in between, so the
    // control itself has to react to Enter and Escape.
    void key(int id, WPARAM vk) { SendMessageW(item(id), WM_KEYDOWN, vk, 0); }
    std::string plan_path() const { return base::utf8::from_path(app.notes("memos/plan.txt")); }

    // Declared before app, since members are built in this order and app needs the handle.
    HWND owner_ = make_owner();
    App app{owner_};
    ui::history_dlg::HistoryDialog rec;
};

}  // namespace

TEST_F(HistoryDialogTest, ADocumentWithoutSnapshotsSaysHowTheyAreTaken) {
    write_file(app.notes("memos/plan.txt"), "text");
    open(kPlan);
    EXPECT_EQ(text_of(ui::history_dlg::kFileLabelId), "File: " + plan_path());
    EXPECT_EQ(text_of(ui::history_dlg::kCountLabelId), "0 snapshot(s) (up to 30 kept per file)");
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(
        text_of(ui::history_dlg::kPreviewId),
        "No snapshots for this file yet.\r\nSnapshots are taken while saving: at most one every 30 minutes, "
        "only when the content changed — plus one right before the file is deleted.");
    EXPECT_FALSE(IsWindowEnabled(item(ui::history_dlg::kRestoreId)));
    // Enter on the list does not pass through the disabled button, so the dialog has to notice
    // separately that there is nothing to restore.
    key(ui::history_dlg::kListId, VK_RETURN);
    EXPECT_TRUE(g_asked.empty());
}

TEST_F(HistoryDialogTest, RowsNewestFirstAndEnterRestoresThePreviewedOne) {
    write_file(app.notes("memos/plan.txt"), "now");
    app.snapshot("memos/plan.txt", "first\nline", kAt1405);
    // Another file's entry between the two keeps rows and index entries from lining up: row 0 is
    // entry 2 and row 1 is entry 0.
    app.snapshot("memos/other.txt", "not this one", kAt1405 + 1);
    app.snapshot("memos/plan.txt", std::string(1280, 'x'), kAt1505);
    open(kPlan);
    EXPECT_EQ(text_of(ui::history_dlg::kCountLabelId), "2 snapshot(s) (up to 30 kept per file)");
    // 1280 bytes are 1.25 KB and show as 1.2; "first\nline" has 10 bytes, its LF included.
    EXPECT_EQ(list(), (std::vector<std::string>{"2024-03-07 15:05   1.2 KB", "2024-03-07 14:05   10 B"}));
    EXPECT_EQ(ui::history_dlg::selected_snapshot_row(rec.hwnd), 0);
    EXPECT_EQ(text_of(ui::history_dlg::kPreviewId), std::string(1280, 'x'));
    EXPECT_TRUE(IsWindowEnabled(item(ui::history_dlg::kRestoreId)));

    choose(1);
    // Line ends become CRLF for display only; the file restored below has its plain LF again.
    EXPECT_EQ(text_of(ui::history_dlg::kPreviewId), "first\r\nline");
    // Enter from the preview asks too; declined, nothing happens.
    key(ui::history_dlg::kPreviewId, VK_RETURN);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], "Restore snapshot|This will overwrite “" + plan_path() +
                              "” with the snapshot from 2024-03-07 14:05.\nContinue?|Restore");
    EXPECT_EQ(read_file(app.notes("memos/plan.txt")), "now");
    EXPECT_TRUE(IsWindow(rec.hwnd));

    g_answer = true;
    key(ui::history_dlg::kListId, VK_RETURN);
    EXPECT_EQ(g_asked.size(), 2u);
    EXPECT_EQ(read_file(app.notes("memos/plan.txt")), "first\nline");
    EXPECT_EQ(g_told, std::vector<std::string>{"Notice|Restored the snapshot from 2024-03-07 14:05."});
    EXPECT_FALSE(IsWindow(rec.hwnd));
    // The text it replaced is the newest snapshot now.
    EXPECT_EQ(app.body(app.state.notes.history.entries.size() - 1), "now");
}

TEST_F(HistoryDialogTest, AnUnreadableSnapshotEmptiesThePreviewAndCannotBeRestored) {
    write_file(app.notes("memos/plan.txt"), "now");
    app.snapshot("memos/plan.txt", "readable", kAt1405);
    app.snapshot("memos/plan.txt", "cut off by another program", kAt1505);
    // The log loses its last body after the index was read.
    std::error_code ec;
    // The last body belongs to the newer snapshot. Five bytes less make its recorded length run
    // past the end of the file, while the index still lists it.
    std::filesystem::resize_file(app.log(), std::filesystem::file_size(app.log()) - 5, ec);
    ASSERT_FALSE(ec);
    open(kPlan);
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(text_of(ui::history_dlg::kPreviewId), "");
    key(ui::history_dlg::kListId, VK_RETURN);
    // Sent directly, the command arrives whatever state the button is in, so the handler has to
    // refuse by itself.
    SendMessageW(rec.hwnd, WM_COMMAND, ui::history_dlg::kRestoreId, 0);
    EXPECT_TRUE(g_asked.empty());

    choose(1);
    EXPECT_EQ(text_of(ui::history_dlg::kPreviewId), "readable");
    g_answer = true;
    SendMessageW(rec.hwnd, WM_COMMAND, ui::history_dlg::kRestoreId, 0);
    EXPECT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(read_file(app.notes("memos/plan.txt")), "readable");
}

TEST_F(HistoryDialogTest, AFailedRestoreIsShownAndTheDialogStays) {
    write_file(app.notes("memos/plan.txt"), "now");
    app.snapshot("memos/plan.txt", "old", kAt1405);
    open(kPlan);
    g_answer = true;
    // The restored text gets into the file through a replace, so failing that step leaves "now" in
    // place even though the question was answered with yes.
    sys::faults::arm({{.op = sys::faults::Op::replace, .fail_call = 1, .and_later = true}});
    key(ui::history_dlg::kListId, VK_RETURN);
    sys::faults::disarm();
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_TRUE(g_told[0].starts_with("Error|Restore failed: Failed to write file: ")) << g_told[0];
    EXPECT_EQ(read_file(app.notes("memos/plan.txt")), "now");
    EXPECT_TRUE(IsWindow(rec.hwnd));
}

TEST_F(HistoryDialogTest, EscapeAndCloseLeaveWithoutRestoring) {
    write_file(app.notes("memos/plan.txt"), "now");
    app.snapshot("memos/plan.txt", "old", kAt1405);
    // Both rounds use the same record, so a closed dialog must leave it fit for another prepare
    // and build.
    for (const bool by_key : {true, false}) {
        open(kPlan);
        if (by_key) {
            key(ui::history_dlg::kPreviewId, VK_ESCAPE);
        } else {
            SendMessageW(rec.hwnd, WM_COMMAND, ui::history_dlg::kCloseId, 0);
        }
        EXPECT_FALSE(IsWindow(rec.hwnd)) << by_key;
    }
    EXPECT_TRUE(g_asked.empty());
    EXPECT_EQ(read_file(app.notes("memos/plan.txt")), "now");
}

TEST_F(HistoryDialogTest, TheOpenDocumentTakesTheRestoredText) {
    write_file(app.notes("memos/plan.txt"), "v1");
    app.snapshot("memos/plan.txt", "old", kAt1405);
    app::open_document(app.state, kPlan);
    // The editor now holds "v1 typed" while the file still says "v1". The last check shows that
    // the typed version went into the history, not the one on disk.
    editor::insert_text(app.state.editor, " typed");
    open(kPlan);
    g_answer = true;
    key(ui::history_dlg::kListId, VK_RETURN);
    EXPECT_EQ(read_file(app.notes("memos/plan.txt")), "old");
    // The editor has to take over the text and drop its dirty flag, or a later save would put the
    // typed text back over the restored file.
    EXPECT_EQ(app.state.editor.text, "old");
    EXPECT_FALSE(app.state.editor.dirty);
    // The typed text was saved and is in the history.
    EXPECT_EQ(app.body(app.state.notes.history.entries.size() - 1), "v1 typed");
}

TEST_F(HistoryDialogTest, ARowStillShowsItsOwnSnapshotAfterACompactionUnderTheDialog) {
    write_file(app.notes("memos/plan.txt"), "now");
    for (int i = 0; i < 30; ++i) app.snapshot("memos/plan.txt", "version " + std::to_string(i), kAt1405 + i);
    open(kPlan);
    ASSERT_EQ(list().size(), 30u);
    // The autosave under the dialog takes a 31st: the oldest goes, the others move up.
    app.snapshot("memos/plan.txt", "version 30", kAt1405 + 30);
    ASSERT_EQ(app.state.notes.history.entries.size(), 30u);
    // Rows run newest first, so row 1 is version 28. It was entry 28 and is entry 27 now; looked
    // up by its old position it would show version 29.
    choose(1);
    EXPECT_EQ(text_of(ui::history_dlg::kPreviewId), "version 28");
    // Row 29 was version 0, which the compaction dropped. It must give an empty preview and no
    // question, not a neighbour's text.
    choose(29);
    EXPECT_EQ(text_of(ui::history_dlg::kPreviewId), "");
    g_answer = true;
    key(ui::history_dlg::kListId, VK_RETURN);
    EXPECT_TRUE(g_asked.empty());
}

TEST_F(HistoryDialogTest, ChineseTexts) {
    // Replaces the English that App chose, and has to come before open(), where the labels are
    // made.
    testing_support::LanguageGuard chinese(0);
    write_file(app.notes("memos/plan.txt"), "now");
    app.snapshot("memos/plan.txt", "旧的\n文本", kAt1405);
    open(kPlan);
    wchar_t title[64] = {};
    GetWindowTextW(rec.hwnd, title, 63);
    EXPECT_EQ(base::utf8::narrow(title), "历史快照");
    EXPECT_EQ(text_of(ui::history_dlg::kFileLabelId), "文件：" + plan_path());
    EXPECT_EQ(text_of(ui::history_dlg::kCountLabelId), "共 1 份（每个文件最多保留 30 份）");
    EXPECT_EQ(text_of(ui::history_dlg::kRestoreId), "恢复此快照…");
    EXPECT_EQ(text_of(ui::history_dlg::kCloseId), "关闭");
    EXPECT_EQ(text_of(ui::history_dlg::kPreviewId), "旧的\r\n文本");
    g_answer = true;
    key(ui::history_dlg::kListId, VK_RETURN);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], "恢复快照|将覆盖「" + plan_path() +
                              "」的当前内容，恢复为 2024-03-07 14:05 的快照。\n确定吗？|恢复");
    EXPECT_EQ(g_told, std::vector<std::string>{"提示|已恢复到 2024-03-07 14:05 的快照。"});
}

// Prepare already refuses here, so there is no window to build, and open() would fail the test on
// its first ASSERT.
TEST_F(HistoryDialogTest, ATopicThatCannotBeLocatedHasNoDialog) {
    EXPECT_FALSE(ui::history_dlg::prepare_history_dialog(rec, app.state, storage::DocId::topic({"Gone"})));
}
