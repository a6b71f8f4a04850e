// The find bar on a real main window of the program's class: its controls,
// keys, buttons and closing, and what they leave in the editor.
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "editor/fonts/font_set.h"
#include "editor/undo.h"
#include "i18n/texts.h"
#include "platform/dialog/kit.h"
#include "support/env_guard.h"
#include "ui/find_bar/bar_rules.h"
#include "ui/find_bar/find_bar.h"
#include "ui/input/keys.h"
#include "ui/layout.h"
#include "ui/text_area.h"
#include "window_fixture.h"

namespace {

using namespace ui::find_bar;
using ui::input::KeyMods;
namespace vk = ui::input::vk;

// Filled by position, so it relies on Ctrl being the first flag of KeyMods.
constexpr KeyMods kCtrl{true, false, false};

// Gives each test a shown main window and its state. The helpers look the bar up through
// state_->tools on each call, so they stay right after the bar is closed and made again. Keys and
// clicks are sent, not posted, so their effects can be checked on the next line without a message
// loop.
class FindBarWindow : public testing::Test {
public:
    void SetUp() override {
        // If this fails, the test body is skipped but TearDown() still runs, with a null window
        // that IsWindow() turns away.
        window_ = window_test::make_main_window();
        ASSERT_NE(window_, nullptr);
        state_ = window_test::make_state(window_);
        state_->view.editor_focused = true;
        state_->notes.settings.line_numbers = false;
        // Hidden controls take no focus: the main window must show.
        ShowWindow(window_, SW_SHOW);
        SetFocus(window_);
    }
    void TearDown() override {
        // The key state belongs to the thread, not to the window, so a Shift left down would carry
        // over into the next test.
        set_shift(false);
        if (IsWindow(window_)) DestroyWindow(window_);  // the bar goes with it, while the state lives
        MSG msg;
        // Drops whatever is still queued for this thread, a WM_QUIT included, without dispatching
        // it, so that the next test starts with an empty queue.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Replaces the document and puts the caret, with nothing selected, at an index counted in
    // characters, not bytes. The layout is rebuilt at once because tests read line positions
    // without a paint in between. Loading also ends an open search: find_open stays false until
    // the bar is shown again, so load first and show the bar afterwards.
    void load(const std::string& text, std::uint64_t caret) {
        editor::load_text(state_->editor, text);
        editor().cursor = editor().anchor = caret;
        editor().relayout = true;
        ui::relayout_editor(*state_);
    }
    editor::EditorState& editor() { return state_->editor; }
    // Null while no bar is open, which the closing test relies on.
    HWND bar() const { return state_->tools.find_bar; }
    HWND control(int id) const { return GetDlgItem(bar(), id); }
    std::string text_of(int id) const { return platform::dialog::get_control_text(bar(), id); }
    std::string counter() const { return text_of(kCounter); }
    // Returns 0 when the focus is nowhere in this thread or in a window that is not a direct child
    // of the bar, such as the main window.
    int focused_id() const {
        HWND focus = GetFocus();
        return focus != nullptr && GetParent(focus) == bar() ? GetDlgCtrlID(focus) : 0;
    }
    // As typing does: the edit reports EN_CHANGE to the bar.
    void type_into(int id, const std::string& text) {
        // The whole text is set in one go, so the search runs for the finished query and not
        // letter by letter. The focus does not move; a test that needs it in the field sets it
        // itself.
        SetWindowTextW(control(id), base::utf8::widen(text).c_str());
    }
    // Changes the calling thread's own key table, the one GetKeyState() reads; the high bit, 0x80,
    // means held down. The physical keyboard and GetAsyncKeyState() are not affected.
    static void set_shift(bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    // A key pressed in the control that has the focus; the dialog key
    // subclass hands it to the bar.
    void press(WPARAM key, bool shift = false) {
        HWND focus = GetFocus();
        // These assertions leave press() alone, not the test that called it, so after a failure
        // here the checks that follow run without the key.
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(GetParent(focus), bar());
        set_shift(shift);
        // The call returns when the bar has finished with the key, so Shift is still down while it
        // is being handled. Esc may have destroyed the control by then, which is why the handle is
        // not used again.
        SendMessageW(focus, WM_KEYDOWN, key, 1);
        set_shift(false);
    }
    SIZE bar_size_now() const {
        RECT r{};
        GetWindowRect(bar(), &r);
        return {r.right - r.left, r.bottom - r.top};
    }

    HWND window_ = nullptr;
    // Members are destroyed after TearDown(), so the state outlives the window and the bar that
    // use it.
    std::unique_ptr<app::AppState> state_;
};

TEST_F(FindBarWindow, CtrlFWithAStoredQueryShowsItSelectedAtTheFirstMatch) {
    // The caret stands behind the last match, yet the bar starts at the first, "1/3": the position
    // of the caret does not choose the current match. The Chinese character is three bytes in
    // UTF-8 but one character, which puts the third match at 9 to 11.
    load("ab x ab 中ab end", 14);
    editor().search.find_query = "ab";
    ui::input::handle_key(*state_, 'F', kCtrl);
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(IsWindowVisible(bar()));
    wchar_t name[64] = {};
    GetClassNameW(bar(), name, 63);
    EXPECT_EQ(std::wstring(name), L"VelloranSearchBar");
    EXPECT_EQ(GetParent(bar()), window_);

    EXPECT_EQ(text_of(kSearchField), "ab");
    // Neither value can be a right answer for a two-letter text, so a message left unanswered
    // would show.
    DWORD start = 99, end = 99;
    SendMessageW(control(kSearchField), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);
    EXPECT_EQ(focused_id(), kSearchField);
    EXPECT_EQ(counter(), "1/3");
    EXPECT_TRUE(editor().search.find_open);
    EXPECT_EQ(editor().search.matches,
              (std::vector<editor::CharRange>{{0, 2}, {5, 7}, {9, 11}}));  // in characters
    EXPECT_EQ(editor().cursor, 14u);                                       // the caret stays

    // Find mode: the second row is hidden and the bar is one row high.
    EXPECT_FALSE(IsWindowVisible(control(kReplaceField)));
    EXPECT_FALSE(IsWindowVisible(control(kReplaceAllButton)));
    EXPECT_TRUE(IsWindowVisible(control(kCloseButton)));
    EXPECT_EQ(bar_size_now().cx, 430);
    EXPECT_EQ(bar_size_now().cy, 44);
}

TEST_F(FindBarWindow, CtrlFScrollsToAFarMatchAndLeavesTheCaretWhereItWas) {
    // 300 lines of one height, the match on line 240: far below the first view.
    std::string text;
    // The trailing newline of each line keeps the indexes simple: entry i of the text is line i of
    // the layout as long as nothing wraps.
    for (int i = 0; i < 300; ++i) text += i == 240 ? "the needle\n" : "line " + std::to_string(i) + "\n";
    load(text, 0);
    // The size of the view, as the window's first paint tells the editor.
    const ui::Rect view = ui::text_rect(ui::layout_metrics(state_->view), ui::client_rect(window_));
    editor().view_width = view.right - view.left;
    editor().view_height = view.bottom - view.top;
    ASSERT_EQ(editor().scroll_y, 0);
    ASSERT_GT(editor().lines.size(), 241u);
    editor().search.find_query = "needle";
    ui::input::handle_key(*state_, 'F', kCtrl);
    ASSERT_EQ(counter(), "1/1");
    EXPECT_EQ(editor().cursor, 0u);

    // The distance between two neighbouring lines is the line height, whatever font the state was
    // given.
    const std::int32_t height = editor().lines[1].y - editor().lines[0].y;
    ASSERT_GT(height, 0);
    // Six lines is the least for which the bounds below can hold. A line that starts at a third of
    // the view and is at most a sixth high ends by the half: in a view of 600 with lines of 100,
    // from 200 to 300.
    ASSERT_GE(editor().view_height, 6 * height) << "too small a view to tell where the match stands";
    ASSERT_GT(editor().lines[240].y, editor().view_height) << "the match must lie below the first view";
    // A view cannot scroll past content height less view height. A match nearer to the end would
    // stand lower than a third, and the bounds would fail for no fault of the search.
    ASSERT_LT(editor().lines[240].y + height, editor().content_height - editor().view_height)
        << "the match must lie far from the end, so that the view is not held at the bottom";
    EXPECT_GT(editor().scroll_y, 0);  // the view moved
    // The match's line is wholly in view, a third down: lines above it stay
    // in sight, more of them below it.
    const std::int32_t top = editor().lines[240].y - editor().scroll_y;
    EXPECT_GE(top, editor().view_height / 4);
    EXPECT_LE(top + height, editor().view_height / 2);
    // The caret stayed on line 0, out of the view.
    EXPECT_LT(editor().lines[0].y + height, editor().scroll_y);
}

TEST_F(FindBarWindow, EnterStepsWithWrapAndShiftEnterStepsBack) {
    load("一 alpha 二 alpha 三 alpha", 0);
    show_find_bar(*state_, false);
    type_into(kSearchField, "alpha");
    ASSERT_EQ(counter(), "1/3");
    // Typing asks for a scroll but leaves the caret alone, and the first match already counts as
    // current. The first Enter therefore goes on to "2/3" and does not stop at "1/3".
    EXPECT_EQ(editor().scroll_to_char, 2u);  // a scroll to the first match, the caret stays
    EXPECT_EQ(editor().cursor, 0u);
    struct Step {
        bool shift;
        const char* counter;
        std::uint64_t caret;
    };
    // Each Chinese character and each space counts as one, so the three words begin at 2, 10 and
    // 18. The rows build on each other, the match reached by one being the start of the next.
    const std::vector<Step> steps = {
        {false, "2/3", 10}, {false, "3/3", 18}, {false, "1/3", 2},  // forward, wrapping to the first
        {true, "3/3", 18},  {true, "2/3", 10},                      // back, wrapping to the last
    };
    for (const Step& s : steps) {
        press(VK_RETURN, s.shift);
        EXPECT_EQ(counter(), s.counter);
        EXPECT_EQ(editor().cursor, s.caret);
        // Caret and anchor together mean that stepping selects nothing.
        EXPECT_EQ(editor().anchor, s.caret);
    }
    // Enter steps from a button as well.
    SetFocus(control(kPreviousButton));
    // Enter does not click the focused button: even on the Previous button it steps forward, from
    // "2/3" to "3/3".
    press(VK_RETURN);
    EXPECT_EQ(counter(), "3/3");
    EXPECT_EQ(focused_id(), kPreviousButton);
    // And so do the arrow buttons.
    SendMessageW(control(kPreviousButton), BM_CLICK, 0, 0);
    EXPECT_EQ(counter(), "2/3");
    // BM_CLICK makes the button notify its parent before the call returns, so the counter can be
    // read right away.
    SendMessageW(control(kNextButton), BM_CLICK, 0, 0);
    EXPECT_EQ(counter(), "3/3");
    EXPECT_EQ(editor().cursor, 18u);
}

TEST_F(FindBarWindow, AQueryWithoutMatchesShowsZeroAndEnterDoesNothing) {
    load("some text", 4);
    show_find_bar(*state_, false);
    // The query is still empty here, and an empty query matches nothing.
    EXPECT_EQ(counter(), "0");
    press(VK_RETURN);
    EXPECT_EQ(editor().cursor, 4u);
    type_into(kSearchField, "Text");  // the search knows letter case
    EXPECT_EQ(counter(), "0");
    // An empty optional means that no scroll was asked for, so a failed search leaves the view
    // where it is.
    EXPECT_FALSE(editor().scroll_to_char.has_value());
    // The two matches, at 5 and 8, are there so that clearing the query next has something to
    // remove.
    type_into(kSearchField, "t");
    EXPECT_EQ(counter(), "1/2");
    type_into(kSearchField, "");
    EXPECT_EQ(counter(), "0");
    EXPECT_TRUE(editor().search.matches.empty());
    press(VK_RETURN, true);
    EXPECT_EQ(editor().cursor, 4u);
    EXPECT_EQ(editor().text, "some text");
}

TEST_F(FindBarWindow, EnterInTheReplacementFieldReplacesTheCurrentMatch) {
    load("cat dog cat", 0);
    ui::input::handle_key(*state_, 'R', kCtrl);
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(IsWindowVisible(control(kReplaceField)));
    EXPECT_EQ(bar_size_now().cy, 76);
    type_into(kSearchField, "cat");
    type_into(kReplaceField, "猫");
    // The field's text goes into the search state as it is typed, before anything is replaced.
    EXPECT_EQ(editor().search.replacement, "猫");
    // Enter replaces only while this field has the focus; from the search field it would step.
    SetFocus(control(kReplaceField));
    // Replacing searches again, and the list shrinks from two matches to one. Index 0 stays
    // current but now means the former second "cat", which begins at 6 because three letters
    // became one character.
    press(VK_RETURN);
    EXPECT_EQ(editor().text, "猫 dog cat");
    EXPECT_EQ(counter(), "1/1");
    EXPECT_EQ(editor().cursor, 6u);  // at the match now at the same index
    EXPECT_EQ(focused_id(), kReplaceField);
    press(VK_RETURN, true);  // Shift changes nothing here
    EXPECT_EQ(editor().text, "猫 dog 猫");
    EXPECT_EQ(counter(), "0");
    // With no match left, Enter in this field still asks for a replacement, which then finds
    // nothing to change.
    press(VK_RETURN);
    EXPECT_EQ(editor().text, "猫 dog 猫");
    // Each replacement is its own undo step.
    editor::undo(editor());
    EXPECT_EQ(editor().text, "猫 dog cat");
}

TEST_F(FindBarWindow, ReplaceAllIsOneUndoStepAndWithoutOccurrencesChangesNothing) {
    load("a-a-a", 5);
    show_find_bar(*state_, true);
    type_into(kSearchField, "zz");
    type_into(kReplaceField, "bb");
    // Taken just before the click, so that the growth measured below comes from replacing alone.
    const std::size_t steps = editor().undo_stack.size();
    SendMessageW(control(kReplaceAllButton), BM_CLICK, 0, 0);
    EXPECT_EQ(editor().text, "a-a-a");
    EXPECT_EQ(editor().undo_stack.size(), steps);
    EXPECT_FALSE(editor().dirty);
    EXPECT_EQ(counter(), "0");

    type_into(kSearchField, "a");
    SendMessageW(control(kReplaceAllButton), BM_CLICK, 0, 0);
    EXPECT_EQ(editor().text, "bb-bb-bb");
    // Three occurrences are replaced, but a single undo entry is added, and one undo brings back
    // the whole text.
    EXPECT_EQ(editor().undo_stack.size(), steps + 1);
    EXPECT_TRUE(editor().dirty);
    EXPECT_EQ(editor().cursor, 5u);  // the caret keeps its index
    EXPECT_EQ(counter(), "0");       // no "a" is left
    editor::undo(editor());
    EXPECT_EQ(editor().text, "a-a-a");

    // Undo leaves the matches alone; the query typed again finds the
    // occurrences back, and the Replace button replaces the current one alone.
    EXPECT_EQ(counter(), "0");
    type_into(kSearchField, "a");
    // Moves from index 0 to 1, so Replace takes the middle "a". The letters left stand at 0 and 5,
    // and index 1 now names the last one, hence "2/2".
    SendMessageW(control(kNextButton), BM_CLICK, 0, 0);
    SendMessageW(control(kReplaceButton), BM_CLICK, 0, 0);
    EXPECT_EQ(editor().text, "a-bb-a");
    EXPECT_EQ(counter(), "2/2");
}

TEST_F(FindBarWindow, TabCyclesThroughTheShownControlsOnly) {
    load("x", 0);
    show_find_bar(*state_, false);
    ASSERT_EQ(focused_id(), kSearchField);
    std::vector<int> seen;
    // Three more controls can take the focus in find mode, and the fourth Tab wraps to the search
    // field. The counter and the hidden second row are passed over.
    for (int i = 0; i < 4; ++i) {
        press(VK_TAB);
        seen.push_back(focused_id());
    }
    EXPECT_EQ(seen, (std::vector<int>{110, 111, 114, 101}));
    // Going back from the first control wraps to the last one shown, which is Close here and
    // Replace all in replace mode.
    press(VK_TAB, true);
    EXPECT_EQ(focused_id(), kCloseButton);

    show_find_bar(*state_, true);  // the same bar, now with its second row
    ASSERT_EQ(focused_id(), kSearchField);
    seen.clear();
    // Seven controls take the focus in replace mode, so seven presses make one full round.
    for (int i = 0; i < 7; ++i) {
        press(VK_TAB);
        seen.push_back(focused_id());
    }
    EXPECT_EQ(seen, (std::vector<int>{110, 111, 114, 102, 112, 113, 101}));
    press(VK_TAB, true);
    EXPECT_EQ(focused_id(), kReplaceAllButton);
}

TEST_F(FindBarWindow, ShowingTheShownBarSwitchesItsModeAndStartsAtTheFirstMatch) {
    load("x1 x2 x3", 0);
    show_find_bar(*state_, true);
    const HWND first = bar();
    type_into(kSearchField, "x");
    type_into(kReplaceField, "y");
    // The focus is still in the search field, so even in replace mode this steps to the second
    // match and replaces nothing.
    press(VK_RETURN);
    ASSERT_EQ(counter(), "2/3");
    // This button is about to be hidden. The switch has to move the focus off it, or keys would go
    // to a control that cannot be seen.
    SetFocus(control(kReplaceAllButton));

    ui::input::handle_key(*state_, 'F', kCtrl);
    // The same handle means that the window was reused, so the replacement field, though hidden,
    // keeps its text.
    EXPECT_EQ(bar(), first);
    EXPECT_FALSE(IsWindowVisible(control(kReplaceField)));
    EXPECT_EQ(bar_size_now().cy, 44);
    EXPECT_EQ(focused_id(), kSearchField);
    EXPECT_EQ(counter(), "1/3");
    EXPECT_EQ(text_of(kReplaceField), "y");

    ui::input::handle_key(*state_, 'R', kCtrl);
    EXPECT_EQ(bar(), first);
    EXPECT_TRUE(IsWindowVisible(control(kReplaceField)));
    EXPECT_EQ(bar_size_now().cy, 76);
}

TEST_F(FindBarWindow, EveryWayOfClosingForgetsTheMatchesAndKeepsTheTexts) {
    struct Way {
        const char* name;
        // A plain pointer, so the lambdas capture nothing and get the fixture as a parameter. Its
        // members have to be public for this: a derived test class may not reach protected ones
        // through a FindBarWindow reference.
        void (*close)(FindBarWindow&);
    };
    const std::vector<Way> ways = {
        {"Esc in the bar", [](FindBarWindow& t) { t.press(VK_ESCAPE); }},
        {"the Close button", [](FindBarWindow& t) { SendMessageW(t.control(kCloseButton), BM_CLICK, 0, 0); }},
        {"WM_CLOSE", [](FindBarWindow& t) { SendMessageW(t.bar(), WM_CLOSE, 0, 0); }},
        {"Esc in the editor",
         [](FindBarWindow& t) {
             t.state_->view.editor_focused = true;
             ui::input::handle_key(*t.state_, vk::escape, {});
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        load("one two one", 0);
        show_find_bar(*state_, true);
        type_into(kSearchField, "one");
        type_into(kReplaceField, "1");
        ASSERT_EQ(editor().search.matches.size(), 2u);
        // Kept because bar() is null after closing; the old handle is what shows that the window
        // is really gone and not merely forgotten.
        const HWND old = bar();
        // Cleared so that the true expected below comes from closing. The last way sets it again
        // itself, since its Esc is meant for the editor.
        state_->view.editor_focused = false;
        way.close(*this);
        EXPECT_FALSE(IsWindow(old));
        EXPECT_EQ(bar(), nullptr);
        EXPECT_TRUE(editor().search.matches.empty());
        EXPECT_EQ(editor().search.current_match, 0u);
        EXPECT_FALSE(editor().search.find_open);
        EXPECT_EQ(editor().search.find_query, "one");
        EXPECT_EQ(editor().search.replacement, "1");
        EXPECT_TRUE(state_->view.editor_focused);
        EXPECT_EQ(GetFocus(), window_);
    }
    // Shown again, the bar brings the texts back.
    load("one two one", 0);
    // The bar fills its fields from the search state, so the texts are put there before it is
    // shown.
    editor().search.find_query = "one";
    editor().search.replacement = "1";
    show_find_bar(*state_, true);
    EXPECT_EQ(text_of(kSearchField), "one");
    EXPECT_EQ(text_of(kReplaceField), "1");
    EXPECT_EQ(counter(), "1/2");
}

TEST_F(FindBarWindow, AnotherDocumentEmptiesTheSearchUntilTheBarIsShownAgain) {
    load("aaa", 0);
    show_find_bar(*state_, false);
    type_into(kSearchField, "a");
    ASSERT_EQ(counter(), "1/3");
    load("a new document, a", 0);
    EXPECT_NE(bar(), nullptr);
    EXPECT_EQ(text_of(kSearchField), "a");
    EXPECT_FALSE(editor().search.find_open);
    // The edit still reports its change, but while find_open is false no search runs in the new
    // document.
    type_into(kSearchField, "new");
    EXPECT_TRUE(editor().search.matches.empty());
    EXPECT_EQ(counter(), "0");
    // Showing the bar opens the search again and runs it at once: "new" covers characters 2 to 5,
    // the end not included.
    show_find_bar(*state_, false);
    EXPECT_EQ(counter(), "1/1");
    EXPECT_EQ(editor().search.matches, (std::vector<editor::CharRange>{{2, 5}}));
}

TEST_F(FindBarWindow, ThePlaceFollowsTheWindowAndThePanel) {
    load("x", 0);
    show_find_bar(*state_, false);
    const auto place = [&] {
        // Placed by an explicit call, so the result does not depend on how the window handles its
        // own resizing.
        place_find_bar(*state_);
        RECT r{};
        GetWindowRect(bar(), &r);
        // Passing 2 treats the RECT as its two corner points and turns both from screen into
        // client coordinates.
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const auto resize = [&](int width) {
        // The width given is that of the whole window, frame included. The client's right edge is
        // less, so it is returned for the checks to count from.
        SetWindowPos(window_, nullptr, 0, 0, width, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return ui::client_rect(window_).right;
    };
    const std::int32_t header = ui::layout_metrics(state_->view).header_h;

    std::int32_t right = resize(1000);
    RECT r = place();
    EXPECT_EQ(r.right, right - 14);
    EXPECT_EQ(r.top, header + 8);
    EXPECT_EQ(r.right - r.left, 430);
    EXPECT_EQ(r.bottom - r.top, 44);
    right = resize(1200);
    EXPECT_EQ(place().right, right - 14);

    // The splitter dragged to its widest: a narrow window puts the bar at the panel's edge.
    state_->view.panel_width = 360;
    right = resize(720);
    // 444 is the bar's 430 plus its margin of 14, and 364 is the panel's 360 plus the gap of 4.
    // This makes sure that the window is narrow enough for the panel to decide the place.
    ASSERT_LT(right - 444, 364);
    r = place();
    EXPECT_EQ(r.left, 364);
    EXPECT_EQ(r.top, header + 8);
}

TEST_F(FindBarWindow, TextsFollowTheLanguageWhenTheBarIsMade) {
    struct Case {
        std::uint8_t language;
        std::wstring close, replace, replace_all, search_cue, replace_cue;
    };
    const std::vector<Case> cases = {
        {1, L"Close", L"Replace", L"Replace all", L"Search text", L"Replace"},
        {0, L"关闭", L"替换", L"全部替换", L"输入关键词", L"替换"},
    };
    for (const Case& c : cases) {
        // Must be set before the bar is shown, because the bar takes its texts when it is made.
        // The guard lasts for one round of the loop.
        const testing_support::LanguageGuard language(c.language);
        load("x", 0);
        show_find_bar(*state_, true);
        const auto text = [&](int id) {
            wchar_t buffer[64] = {};
            GetWindowTextW(control(id), buffer, 63);
            return std::wstring(buffer);
        };
        const auto cue = [&](int id) {
            wchar_t buffer[64] = {};
            SendMessageW(control(id), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(buffer), 63);
            return std::wstring(buffer);
        };
        EXPECT_EQ(text(kCloseButton), c.close);
        EXPECT_EQ(text(kReplaceButton), c.replace);
        EXPECT_EQ(text(kReplaceAllButton), c.replace_all);
        EXPECT_EQ(text(kPreviousButton), L"▲");
        EXPECT_EQ(text(kNextButton), L"▼");
        EXPECT_EQ(cue(kSearchField), c.search_cue);
        EXPECT_EQ(cue(kReplaceField), c.replace_cue);
        // Without closing, the next round would show the same bar again, with the texts of the
        // previous language.
        close_find_bar(*state_);
    }
}

TEST_F(FindBarWindow, ControlsAndSizeFollowTheDpi) {
    // Both the override and the fonts are set before the bar is made, so that its controls and its
    // font agree on 144 dpi.
    const testing_support::EnvGuard dpi(L"VELLORAN_DPI", L"144");
    state_->view.fonts = editor::build_font_set(144, 11.0f, "");
    load("x", 0);
    show_find_bar(*state_, true);
    const FindBar* record = bar_of(bar());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dpi, 144u);
    EXPECT_EQ(record->line_height, 29);  // round(144 × 9 / 72 × 1.6)
    EXPECT_EQ(bar_size_now().cx, 645);
    EXPECT_EQ(bar_size_now().cy, 114);
    // Measures against the bar's client area, the origin that the control specs use, and not
    // against the main window.
    const auto place = [&](int id) {
        RECT r{};
        GetWindowRect(control(id), &r);
        MapWindowPoints(nullptr, bar(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // The rectangles hold edges where the specs hold widths: the search field starts at 8 × 1.5 =
    // 12 and ends at 12 + 190 × 1.5 = 297, and its height of 33 is 22 × 1.5.
    struct Case {
        int id;
        RECT want;
    };
    // In the bar's client area, each DIP value times 1.5.
    const std::vector<Case> cases = {
        {kSearchField, {12, 12, 297, 45}},
        {kNextButton, {357, 12, 402, 45}},
        {kCloseButton, {561, 12, 633, 45}},
        {kReplaceAllButton, {420, 51, 543, 84}},
    };
    for (const Case& c : cases) {
        const RECT r = place(c.id);
        EXPECT_TRUE(EqualRect(&r, &c.want))
            << c.id << ": " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
    // Switching the mode keeps the scale of the open bar: 44 × 1.5 = 66.
    show_find_bar(*state_, false);
    EXPECT_EQ(bar_size_now().cy, 66);
}

}  // namespace
