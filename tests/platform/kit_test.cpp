/*
 * Runs the dialog kit on real windows and drives it with messages. The fixture opens a dialog over
 * an owner, adds controls and shows it; a key sent to a control passes through the kit's key
 * subclass to a callback that stores it in the test's record, where the test reads it. Tests
 * without the fixture cover placement, DPI scaling, failed creation and the modal loop, in which a
 * timer on the owner acts while the loop is waiting. A dialog's window class has to be registered
 * before the dialog is created.
 */
#include "platform/dialog/kit.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/handle.h"
#include "platform/window.h"
#include "test_window.h"

namespace {

using namespace platform::dialog;
using platform_test::ScopedEnv;

constexpr wchar_t kClass[] = L"VelloranKitTestDialog";

// The kit's shared handler goes first and supplies the result when it reports the message as
// handled; the rest gets the default treatment. Test dialogs therefore show the kit's own
// behaviour and nothing more.
LRESULT CALLBACK test_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT out = 0;
    if (handle_common_message(dialog, message, wparam, lparam, out)) return out;
    return DefWindowProcW(dialog, message, wparam, lparam);
}

struct TestRecord : DialogFrame {
    std::vector<DialogKey> keys;
};

// The context has to be a TestRecord pointer, as SetUp stores it, because a cast from void* is
// neither checked nor adjusted.
void record_key(void* context, DialogKey key) { static_cast<TestRecord*>(context)->keys.push_back(key); }

// A shown dialog of four controls over a real owner: edit 10, read-only
// multi-line edit 11, buttons 12 and 13; a static 14 outside the focus list.
class Kit : public testing::Test {
protected:
    void SetUp() override {
        // Several tests register the same class in one process, so registering it again has to
        // count as success.
        ASSERT_TRUE(platform::register_window_class(kClass, test_dialog_proc));
        owner_.reset(platform_test::make_test_window());
        ASSERT_TRUE(owner_);
        ASSERT_TRUE(open_dialog(record_, kClass, "测试", 300, 200, 96, owner_.get(), record_key));
        // Set before any control exists, so no key can be reported without its context.
        record_.key_context = &record_;
        // From here the fixture owns the window; record_.hwnd is a plain copy of the handle.
        dialog_.reset(record_.hwnd);
        // The last argument decides whether a control joins the focus list. It is true for 10 to
        // 13 and false for the static text 14.
        add_control(record_, L"EDIT", "first", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 10, 5, 5, 100,
                    20, true);
        add_control(record_, L"EDIT", "read\r\nonly", WS_TABSTOP | ES_MULTILINE | ES_READONLY, 0, 11, 5, 30,
                    100, 40, true);
        add_control(record_, L"BUTTON", "OK", WS_TABSTOP, 0, 12, 5, 80, 60, 20, true);
        add_control(record_, L"BUTTON", "取消", WS_TABSTOP, 0, 13, 70, 80, 60, 20, true);
        add_control(record_, L"STATIC", "label", 0, 0, 14, 5, 110, 60, 20, false);
        show_dialog(record_.hwnd, 10);
    }
    // The key state belongs to the thread and outlives the fixture. A Shift left down would make a
    // later test's Tab count as Shift+Tab.
    void TearDown() override {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }

    HWND item(int id) const { return GetDlgItem(record_.hwnd, id); }
    // GetFocus reports the focus of the calling thread, so the tests do not depend on being the
    // foreground application.
    int focused() const { return GetDlgCtrlID(GetFocus()); }
    // The message is sent, not posted, so the key has been handled by the time this returns. The 1
    // is the repeat count.
    void key_down(int id, WPARAM vk) { SendMessageW(item(id), WM_KEYDOWN, vk, 1); }

    // The order matters: members are destroyed in reverse, so the dialog goes first, while the
    // record its user data points to is still alive, and the owner goes last.
    platform::UniqueWindow owner_;
    TestRecord record_;
    platform::UniqueWindow dialog_;
};

TEST_F(Kit, ControlsGetTheFontAndOnlyFocusableOnesAreListed) {
    EXPECT_EQ(record_.tab_order, (std::vector<int>{10, 11, 12, 13}));
    for (int id : {10, 11, 12, 13, 14}) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(item(id), WM_GETFONT, 0, 0)), record_.font.get())
            << id;
    }
    // The static text has the key subclass too.
    key_down(14, VK_ESCAPE);
    EXPECT_EQ(record_.keys, std::vector<DialogKey>{DialogKey::Escape});
    // The focus is where show_dialog put it; the callback only recorded Escape.
    EXPECT_EQ(focused(), 10);
    EXPECT_EQ(get_control_text(record_.hwnd, 10), "first");
    EXPECT_EQ(reinterpret_cast<DialogFrame*>(GetWindowLongPtrW(record_.hwnd, GWLP_USERDATA)),
              static_cast<DialogFrame*>(&record_));
}

TEST_F(Kit, KeySubclassReportsTabShiftTabEscapeAndEnterOnly) {
    struct Case {
        int control;
        WPARAM vk;
        bool shift;
        std::optional<DialogKey> reported;
    };
    // Control 11 reports Enter because read-only text has no use for a new line. Ordinary letters,
    // arrows and Space are not reported and stay with the control.
    const Case cases[] = {
        {10, VK_TAB, false, DialogKey::Tab},       {10, VK_TAB, true, DialogKey::ShiftTab},
        {12, VK_ESCAPE, false, DialogKey::Escape}, {10, VK_RETURN, false, DialogKey::Enter},
        {11, VK_RETURN, false, DialogKey::Enter},  // read-only multi-line text
        {12, VK_RETURN, false, DialogKey::Enter},  {10, 'A', false, std::nullopt},
        {10, VK_LEFT, false, std::nullopt},        {12, VK_SPACE, false, std::nullopt},
    };
    for (const Case& c : cases) {
        record_.keys.clear();
        // Sending WM_KEYDOWN does not change the thread's key state, so Shift is set in the table
        // directly. The high bit, 0x80, means the key is down.
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = c.shift ? 0x80 : 0;
        SetKeyboardState(keys);
        key_down(c.control, c.vk);
        // Stays empty for keys that must not be reported, so the comparison also catches unwanted
        // or repeated reports.
        std::vector<DialogKey> expected;
        if (c.reported) expected.push_back(*c.reported);
        EXPECT_EQ(record_.keys, expected) << "control " << c.control << " key " << c.vk;
    }
}

TEST_F(Kit, EnterInAWritableMultiLineEditStaysWithTheEdit) {
    // Unlike control 11, this edit can be written to and asks for Enter itself, so the key has to
    // reach it instead of the dialog's callback.
    HWND edit = add_control(record_, L"EDIT", "", WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 0, 15, 150, 5,
                            100, 60, true);
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(record_.keys.empty());
}

TEST_F(Kit, CycleFocusWrapsAndSkipsUnusableControls) {
    struct Step {
        bool backward;
        int expected;
    };
    SetFocus(item(10));
    // Four steps forward go round the list and back to 10; the first step backward then wraps from
    // 10 to 13.
    const Step steps[] = {{false, 11}, {false, 12}, {false, 13}, {false, 10}, {true, 13}, {true, 12}};
    for (const Step& s : steps) {
        cycle_focus(&record_, s.backward);
        EXPECT_EQ(focused(), s.expected);
    }
    EnableWindow(item(13), FALSE);
    ShowWindow(item(10), SW_HIDE);
    cycle_focus(&record_, false);  // from 12: 13 disabled, 10 hidden
    EXPECT_EQ(focused(), 11);
    // Backward from 11 passes the hidden 10, wraps, passes the disabled 13 and lands on 12.
    cycle_focus(&record_, true);
    EXPECT_EQ(focused(), 12);
}

// An unlisted control has no place in the order, so going forward begins at the first listed
// control and going backward at the last.
TEST_F(Kit, CycleFocusFromAnUnlistedControlStartsAtAnEnd) {
    SetFocus(item(14));  // the static text is not listed
    cycle_focus(&record_, false);
    EXPECT_EQ(focused(), 10);
    SetFocus(item(14));
    cycle_focus(&record_, true);
    EXPECT_EQ(focused(), 13);
}

TEST_F(Kit, CycleFocusWithOneOrNoUsableControl) {
    // Only 12 stays usable, so the search goes all the way round and ends where it began, in both
    // directions.
    for (int id : {10, 11, 13}) EnableWindow(item(id), FALSE);
    SetFocus(item(12));
    cycle_focus(&record_, false);
    EXPECT_EQ(focused(), 12);
    cycle_focus(&record_, true);
    EXPECT_EQ(focused(), 12);
    EnableWindow(item(12), FALSE);
    SetFocus(item(14));
    cycle_focus(&record_, false);
    EXPECT_EQ(focused(), 14);  // nothing qualifies: the focus stays
    // A null frame and a frame with an empty list are both accepted and leave the focus alone.
    cycle_focus(nullptr, false);
    TestRecord empty;
    cycle_focus(&empty, false);
    EXPECT_EQ(focused(), 14);
}

TEST_F(Kit, ShowDialogSelectsTheWholeText) {
    // Both values start out wrong, so a message that wrote nothing would fail the checks. The text
    // "first" has five characters, hence the selection from 0 to 5.
    DWORD start = 1, end = 0;
    SendMessageW(item(10), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    EXPECT_TRUE(IsWindowVisible(record_.hwnd));
}

TEST_F(Kit, ControlTextOperations) {
    // The emoji takes two UTF-16 units in the control, so the text comes back unchanged only if
    // the surrogate pair is converted as a whole in both directions.
    EXPECT_TRUE(set_control_text(record_.hwnd, 10, "日记 😀 x"));
    EXPECT_EQ(get_control_text(record_.hwnd, 10), "日记 😀 x");
    // No control has the id 99. Setting its text reports failure, reading gives an empty string,
    // and the calls below do nothing.
    EXPECT_FALSE(set_control_text(record_.hwnd, 99, "x"));
    EXPECT_EQ(get_control_text(record_.hwnd, 99), "");
    set_cue_banner(record_.hwnd, 99, "nothing happens");
    add_font_choice(record_.hwnd, "no list");
    show_dialog(record_.hwnd, 99);
    EXPECT_TRUE(IsWindow(record_.hwnd));
}

TEST_F(Kit, ColourMessagesPaintOnTheDialogColour) {
    HDC dc = GetDC(record_.hwnd);
    // An unusual colour is put in first, so the check below passes only if the message handler
    // sets the background colour itself.
    SetBkColor(dc, RGB(1, 2, 3));
    LRESULT brush = SendMessageW(record_.hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(item(14)));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
    EXPECT_EQ(GetBkColor(dc), record_.background);
    // The text background must follow the record's colour and not a fixed system colour.
    record_.background = RGB(10, 20, 30);
    SendMessageW(record_.hwnd, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(item(12)));
    EXPECT_EQ(GetBkColor(dc), RGB(10, 20, 30));
    // A result of 1 tells Windows that the background has been erased.
    EXPECT_EQ(SendMessageW(record_.hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ReleaseDC(record_.hwnd, dc);
}

TEST(DialogWindow, IsCentredOnItsOwnerAndClampedAtTheOrigin) {
    ASSERT_TRUE(platform::register_window_class(kClass, test_dialog_proc));
    struct Case {
        RECT owner;
        bool clamp_x, clamp_y;
    };
    // The second owner is centred at x = -200 and the third at y = -150, so a centred dialog would
    // start at a negative position and is moved to 0 on that axis only.
    const Case cases[] = {{{100, 100, 900, 700}, false, false},
                          {{-600, 50, 200, 700}, true, false},
                          {{50, -400, 800, 100}, false, true}};
    for (const Case& c : cases) {
        platform::UniqueWindow owner(platform_test::make_test_window(
            c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top));
        RECT o{};
        GetWindowRect(owner.get(), &o);
        TestRecord record;
        auto made = create_dialog_window(kClass, "T", 300, 200, owner.get(), &record);
        ASSERT_TRUE(made) << made.error().text();
        platform::UniqueWindow dialog(*made);
        RECT r{}, client{};
        GetWindowRect(dialog.get(), &r);
        GetClientRect(dialog.get(), &client);
        // The requested size is that of the client area, so the frame comes on top of it and the
        // centring below uses the measured outer size.
        EXPECT_EQ(client.right, 300);
        EXPECT_GE(client.bottom, 200);  // sized for a dialog caption; the tool-window caption is lower
        const int w = r.right - r.left, h = r.bottom - r.top;
        EXPECT_EQ(r.left, c.clamp_x ? 0 : o.left + ((o.right - o.left) - w) / 2);
        EXPECT_EQ(r.top, c.clamp_y ? 0 : o.top + ((o.bottom - o.top) - h) / 2);
        // Creation leaves the dialog hidden; showing it is a separate step.
        EXPECT_FALSE(IsWindowVisible(dialog.get()));
        EXPECT_EQ(GetWindow(dialog.get(), GW_OWNER), owner.get());
        const LONG_PTR style = GetWindowLongPtrW(dialog.get(), GWL_STYLE);
        // The mask includes the minimize and maximize boxes, so the check also proves that they
        // are absent.
        EXPECT_EQ(style & (WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), WS_POPUP | WS_SYSMENU);
        EXPECT_NE(GetWindowLongPtrW(dialog.get(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    }
}

TEST(DialogWindow, CreationFailureIsAnErrorNamingTheTitle) {
    TestRecord record;
    platform::UniqueWindow owner(platform_test::make_test_window());
    // Nothing registers this class, so Windows refuses to create the window.
    auto status = open_dialog(record, L"VelloranNoSuchClass", "导出", 300, 200, 96, owner.get(), record_key);
    ASSERT_FALSE(status);
    // rfind with position 0 tests only the beginning of the text, which leaves the rest of the
    // message free to vary.
    EXPECT_EQ(status.error().text().rfind("创建对话框「导出」失败：", 0), 0u) << status.error().text();
    EXPECT_FALSE(record.font);
}

TEST(DialogFrameFill, FollowsTheWindowDpi) {
    platform::UniqueWindow owner(platform_test::make_test_window());
    struct Case {
        const wchar_t* dpi;
        std::uint32_t expected;
        int font_height, line_height;
    };
    // The figures fit a 9-point font: at 144 DPI, 9 × 144 / 72 = 18 pixels, and 1.6 × 18 = 28.8
    // gives a line of 29. A setting of 40 is raised to 96.
    const Case cases[] = {
        {L"96", 96, 12, 19}, {L"120", 120, 15, 24}, {L"144", 144, 18, 29}, {L"40", 96, 12, 19}};
    for (const Case& c : cases) {
        ScopedEnv env(L"VELLORAN_DPI", c.dpi);
        TestRecord record;
        // Old values are put in first to show that filling a frame clears the focus list and the
        // result of an earlier use.
        record.tab_order = {1, 2};
        record.result = DialogResult::Ok;
        fill_frame(record, owner.get(), record_key);
        EXPECT_EQ(record.dpi, c.expected);
        EXPECT_EQ(record.line_height, c.line_height);
        EXPECT_TRUE(record.tab_order.empty());
        EXPECT_EQ(record.result, DialogResult::None);
        EXPECT_EQ(record.background, GetSysColor(COLOR_BTNFACE));
        LOGFONTW font{};
        ASSERT_EQ(GetObjectW(record.font.get(), sizeof font, &font), int(sizeof font));
        // A negative lfHeight asks for the character height and not the taller cell height.
        EXPECT_EQ(font.lfHeight, -c.font_height);
        EXPECT_EQ(font.lfWeight, FW_NORMAL);
        EXPECT_STREQ(font.lfFaceName, L"Microsoft YaHei UI");
    }
}

// Runs `while_up` from a timer of the owner while run_modal waits.
void run_modal_with(HWND owner, HWND dialog, std::function<void()> while_up) {
    // A timer callback is a plain function pointer and cannot carry captures, so the action waits
    // in a static variable.
    static std::function<void()> pending;
    pending = std::move(while_up);
    // The timer is set first because run_modal does not return until the dialog is finished; the
    // modal loop itself delivers the tick.
    SetTimer(owner, 77, 10, [](HWND w, UINT, UINT_PTR id, DWORD) {
        // Timers repeat, so this one is stopped before the action runs and cannot start it a
        // second time.
        KillTimer(w, id);
        auto f = std::move(pending);
        f();
    });
    run_modal(owner, dialog);
}

TEST(RunModal, DisablesTheOwnerAndGivesBackItsEarlierState) {
    ASSERT_TRUE(platform::register_window_class(kClass, test_dialog_proc));
    // An owner that was already disabled must stay disabled afterwards, so the loop may not simply
    // enable it.
    for (bool enabled_before : {true, false}) {
        platform::UniqueWindow owner(platform_test::make_test_window());
        EnableWindow(owner.get(), enabled_before);
        TestRecord record;
        auto dialog = create_dialog_window(kClass, "T", 100, 100, owner.get(), &record);
        ASSERT_TRUE(dialog);
        // close_dialog is given only the record, so the handle has to be stored there by hand.
        record.hwnd = *dialog;
        // Starts as true so that the check fails if the timer action never runs.
        bool enabled_during = true;
        run_modal_with(owner.get(), *dialog, [&] {
            enabled_during = IsWindowEnabled(owner.get());
            close_dialog(record, DialogResult::Primary);
        });
        EXPECT_FALSE(enabled_during);
        EXPECT_EQ(IsWindowEnabled(owner.get()) != FALSE, enabled_before);
        EXPECT_FALSE(IsWindow(*dialog));
        EXPECT_EQ(record.result, DialogResult::Primary);
    }
}

TEST(RunModal, QuitEndsTheLoopAndIsPostedAgain) {
    ASSERT_TRUE(platform::register_window_class(kClass, test_dialog_proc));
    platform::UniqueWindow owner(platform_test::make_test_window());
    TestRecord record;
    auto dialog = create_dialog_window(kClass, "T", 100, 100, owner.get(), &record);
    ASSERT_TRUE(dialog);
    run_modal_with(owner.get(), *dialog, [] { PostQuitMessage(5); });
    // The builder frees its record next: the window must not outlive it.
    EXPECT_FALSE(IsWindow(*dialog));
    EXPECT_TRUE(IsWindowEnabled(owner.get()));
    MSG msg;
    // The quit message has to be back in the queue, with its exit code, for the outer loop.
    // Removing it here also keeps it from ending the loops of later tests.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
}

TEST(CloseChildWindow, DestroysOnlyAWindowThatStillExists) {
    platform::UniqueWindow owner(platform_test::make_test_window());
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner.get(), nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    close_child_window(child, owner.get());
    EXPECT_FALSE(IsWindow(child));
    // The handle is stale by now; the second call must do nothing and leave the owner alone.
    close_child_window(child, owner.get());
    EXPECT_TRUE(IsWindow(owner.get()));
}

}  // namespace
