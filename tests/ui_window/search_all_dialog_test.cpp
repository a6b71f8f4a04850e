// The search-all dialog on a real main window: its keys, buttons and list
// as the program's own messages reach them, and what they do to the search
// state and the editor.
#include "ui/search_all/search_all_dialog.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/current_doc.h"
#include "base/utf8.h"
#include "i18n/texts.h"
#include "platform/dialog/controls.h"
#include "storage/storage.h"
#include "support/fixture.h"
#include "window_fixture.h"

namespace {

using storage::DocId;
using testing_support::write_file;
namespace dialog = platform::dialog;

// These ids must equal the ones the dialog gives its controls; GetDlgItem returns null for an id
// it does not find.
constexpr int kQuery = 101;
constexpr int kList = 102;
constexpr int kStatus = 103;
constexpr int kCounter = 104;
constexpr int kPrev = 111;
constexpr int kNext = 112;

// Each test gets its own temporary folder, main window and state. Input goes in as window
// messages, and results are read back both from the controls and from the state, so the two are
// checked against each other.
class SearchAllDialog : public testing::Test {
protected:
    void SetUp() override {
        // The tests compare the dialog's texts word for word, so the language is fixed before any
        // window exists.
        i18n::set_ui_language(1);
        // The three files hold four hits for "needle" when case is ignored: one in Plan, two in
        // Plan/Step and one in the memo. The expected rows, counters and indexes below all rest on
        // this.
        write_file(dir_ / "topics/Plan.txt", "intro\nthe Needle\n");
        write_file(dir_ / "topics/Plan/Step.txt", "needle one\nx\nNEEDLE two\n");
        write_file(dir_ / "memos/ideas.txt", "   a needle here\n");
        window_ = window_test::make_main_window();
        ASSERT_NE(window_, nullptr);
        state_ = window_test::make_state(window_);
        auto opened = storage::open_storage(dir_.path());
        ASSERT_TRUE(opened.ok());
        app::use_storage(state_->notes, opened.value());
    }
    void TearDown() override {
        // The dialog's handle is read from `state_`, which still lives here because members are
        // destroyed after TearDown.
        if (IsWindow(dialog())) DestroyWindow(dialog());
        if (IsWindow(window_)) DestroyWindow(window_);
        MSG msg;
        // The tests share one thread and so one message queue; whatever is left in it is thrown
        // away undispatched, so that it cannot reach the next test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Read from the state on each call, because the handle changes when the dialog is reopened and
    // is null once it has closed.
    HWND dialog() const { return state_->tools.search_all_window; }
    HWND control(int id) const { return GetDlgItem(dialog(), id); }
    void open() {
        ui::search_all::show_search_all_dialog(*state_);
        ASSERT_TRUE(IsWindow(dialog()));
    }
    // Typing into the query field: the field's own change notification.
    void set_query(std::string_view text) { dialog::set_edit_text(control(kQuery), text); }
    // SendMessageW returns after the control has handled the key, so a test can check the outcome
    // on the next line without running a message loop.
    void press(int id, WPARAM key) { SendMessageW(control(id), WM_KEYDOWN, key, 0); }
    void click(int id) { SendMessageW(control(id), BM_CLICK, 0, 0); }

    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < dialog::list_count(control(kList)); ++i)
            out.push_back(dialog::list_item_text(control(kList), i));
        return out;
    }
    std::string text_of(int id) const { return dialog::get_control_text(dialog(), id); }
    bool is_open(const DocId& id) const { return state_->notes.open_doc && state_->notes.open_doc->id == id; }
    std::string selected() const { return editor::selected_text(state_->editor); }

    // Members are destroyed in reverse order, so the state goes before the folder its storage was
    // opened on.
    testing_support::TempDir dir_;
    HWND window_ = nullptr;
    std::unique_ptr<app::AppState> state_;
};

TEST_F(SearchAllDialog, EnterSearchesThenStepsThroughTheHitsWithWrapAround) {
    open();
    set_query(" NEEDLE ");
    // The state keeps the query as typed, blanks included. The search ignores them: "needle one"
    // starts its line and could not match with a leading space.
    EXPECT_EQ(state_->search_all.query, " NEEDLE ");
    press(kQuery, VK_RETURN);
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "Plan · line 2    the Needle", "Plan/Step · line 1    needle one",
                          "Plan/Step · line 3    NEEDLE two", "Memo ideas · line 1    a needle here"}));
    EXPECT_EQ(text_of(kStatus), "Scanned 3 docs · 4 hits");
    EXPECT_EQ(text_of(kCounter), "1/4");
    EXPECT_TRUE(is_open(DocId::topic({"Plan"})));
    EXPECT_EQ(selected(), "Needle");
    // Positions count from the start of the document: "intro" and its newline take 6, "the " takes
    // 4, so the hit starts at 10 and its six letters end before 16.
    EXPECT_EQ(state_->editor.search.hit_highlight, (editor::CharRange{10, 16}));
    EXPECT_EQ(state_->editor.scroll_to_char, 10u);
    EXPECT_EQ(GetFocus(), control(kQuery)) << "the focus stays in the dialog";

    // The query has not changed since the last run, so this Enter moves to the next hit instead of
    // searching again.
    press(kQuery, VK_RETURN);
    EXPECT_TRUE(is_open(DocId::topic({"Plan", "Step"})));
    EXPECT_EQ(selected(), "needle");
    // Enter on a button is the dialog's Enter, not the button's click.
    press(kPrev, VK_RETURN);
    // `current` counts from 0 and the counter text from 1, so index 2 shows as "3/4".
    EXPECT_EQ(state_->search_all.current, 2u);
    EXPECT_EQ(selected(), "NEEDLE");
    EXPECT_EQ(text_of(kCounter), "3/4");
    press(kNext, VK_RETURN);
    EXPECT_TRUE(is_open(DocId::memo("ideas")));
    EXPECT_EQ(selected(), "needle");
    // Enter on the list steps forward too; from the last hit, index 3, it wraps to 0. The click on
    // kPrev below wraps the other way, from 0 to 3.
    press(kList, VK_RETURN);
    EXPECT_EQ(state_->search_all.current, 0u);
    EXPECT_TRUE(is_open(DocId::topic({"Plan"})));
    click(kPrev);
    EXPECT_EQ(state_->search_all.current, 3u);
    EXPECT_EQ(dialog::list_selection(control(kList)), 3);
    click(kNext);
    EXPECT_EQ(text_of(kCounter), "1/4");

    set_query("step");  // an edited query runs a new search; no topic text holds "step"
    press(kQuery, VK_RETURN);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(text_of(kStatus), "Scanned 3 docs · 0 hits No matches");
    EXPECT_EQ(text_of(kCounter), "0");
}

// The status is empty before the first search, and "Scanned 0 docs" afterwards tells a blank query
// from a real search without hits, which counts 3 docs.
TEST_F(SearchAllDialog, ABlankQueryReadsNothingAndSaysSo) {
    open();
    EXPECT_EQ(text_of(kStatus), "");
    set_query(" \t");
    press(kQuery, VK_RETURN);
    EXPECT_EQ(text_of(kStatus), "Scanned 0 docs · 0 hits No matches");
    EXPECT_FALSE(state_->notes.open_doc.has_value());
}

TEST_F(SearchAllDialog, DoubleClickingARowOpensThatHit) {
    open();
    set_query("needle");
    press(kQuery, VK_RETURN);
    // The double-click notification carries no row number, so the row has to be selected before it
    // is sent.
    dialog::list_set_selection(control(kList), 2);
    SendMessageW(dialog(), WM_COMMAND, MAKEWPARAM(kList, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(control(kList)));
    EXPECT_EQ(state_->search_all.current, 2u);
    EXPECT_EQ(selected(), "NEEDLE");
    EXPECT_EQ(text_of(kCounter), "3/4");
}

TEST_F(SearchAllDialog, ClosingClearsTheHighlightAndReopeningShowsTheLastRun) {
    open();
    const HWND first = dialog();
    ui::search_all::show_search_all_dialog(*state_);
    EXPECT_EQ(dialog(), first) << "a second request brings the open dialog forward";
    set_query("needle");
    press(kQuery, VK_RETURN);
    ASSERT_TRUE(state_->editor.search.hit_highlight.has_value());

    press(kQuery, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(state_->editor.search.hit_highlight.has_value());
    EXPECT_EQ(selected(), "Needle") << "the selection stays";

    open();
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(text_of(kQuery), "");
    // Opening the dialog with an empty field must not wipe the stored query, since the next Enter
    // relies on it to go on from hit 0 to hit 1.
    EXPECT_EQ(state_->search_all.query, "needle");
    press(kQuery, VK_RETURN);  // the empty field still holds the last query: the next hit
    EXPECT_EQ(state_->search_all.current, 1u);
    EXPECT_TRUE(is_open(DocId::topic({"Plan", "Step"})));

    SendMessageW(dialog(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(state_->editor.search.hit_highlight.has_value());
}

TEST_F(SearchAllDialog, AHitInTheOpenDocumentUsesItsTextAsItIsNow) {
    open();
    set_query("needle");
    press(kQuery, VK_RETURN);
    ASSERT_TRUE(is_open(DocId::topic({"Plan"})));
    // The new text is 9 characters long (6 + 3), so the old hit 10 to 16 has both ends cut back to
    // 9 and becomes an empty range.
    editor::load_text(state_->editor, "intro\nthe");  // the hit's line got shorter, unsaved
    state_->editor.dirty = true;
    dialog::list_set_selection(control(kList), 0);
    SendMessageW(dialog(), WM_COMMAND, MAKEWPARAM(kList, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(control(kList)));
    EXPECT_EQ(state_->editor.text, "intro\nthe") << "the open document was not read again";
    EXPECT_EQ(state_->editor.search.hit_highlight, (editor::CharRange{9, 9}));
}

TEST_F(SearchAllDialog, AHitWhoseDocumentIsGoneSelectsNothingAndShowsWhy) {
    open();
    set_query("needle");
    press(kQuery, VK_RETURN);
    ASSERT_TRUE(std::filesystem::remove(dir_ / "memos/ideas.txt"));
    // Has to come before the click: the error box runs its own modal loop inside that call, and
    // the click would not return until something closed the box.
    window_test::close_box_soon(window_);
    click(kPrev);  // the memo, last in the list
    EXPECT_EQ(window_test::box_text, "Failed to open the document: Memo “ideas” does not exist");
    EXPECT_TRUE(is_open(DocId::topic({"Plan"})));
    EXPECT_EQ(selected(), "Needle");
    // The current hit moves on to the memo even though it failed to open; the open document and
    // its selection stay with Plan.
    EXPECT_EQ(text_of(kCounter), "4/4");
}

}  // namespace
