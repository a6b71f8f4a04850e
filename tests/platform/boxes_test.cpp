/*
 * Opens the real message, input and confirm boxes and operates them from inside their own modal
 * loops. Each box call blocks, so a test first arms a timer on the owner window, then calls the
 * box; the timer callback finds the box, checks it and closes it. After the call returns, the test
 * compares the result and confirms that the callback ran. The cases cover layout, keyboard and
 * button handling, a quit message arriving while a box is open, and a box window that cannot be
 * created.
 */
#include "platform/dialog/boxes.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/dialog/kit.h"
#include "platform/handle.h"
#include "test_window.h"

namespace {

using namespace platform::dialog;

// Drives a box from a timer of its owner: the timer fires inside the box's
// own modal loop, finds the box window by its class and runs `drive` on it.
class Boxes : public testing::Test {
protected:
    void SetUp() override {
        // Runs for each test, so registering has to report success also when the classes exist
        // already.
        ASSERT_TRUE(register_box_classes(nullptr));
        owner_.reset(platform_test::make_test_window());
        ASSERT_TRUE(owner_);
    }
    // Must be called before the box is opened, since the box call does not return until something
    // closes it. The box is looked up by class among top-level windows, so just one of a class
    // should be open.
    void drive(const wchar_t* box_class, std::function<void(HWND)> drive) {
        // Static because a timer callback is a plain function pointer and its lambda cannot
        // capture anything.
        static std::function<void()> pending;
        pending = [box_class, drive = std::move(drive), this] {
            HWND box = FindWindowW(box_class, nullptr);
            ASSERT_NE(box, nullptr);
            // Tests check this flag after the box returns; without it, expectations inside a
            // callback that never ran would go unnoticed.
            drove_ = true;
            drive(box);
        };
        drove_ = false;
        SetTimer(owner_.get(), 1, 10, [](HWND w, UINT, UINT_PTR id, DWORD) {
            // Stops the timer before the callback runs, because the callback may pump messages and
            // the timer would otherwise fire again.
            KillTimer(w, id);
            auto f = std::move(pending);
            f();
        });
    }
    static void key(HWND box, WPARAM vk) {
        // Sent straight to the focused control, as typing would reach it, but past the message
        // loop. Keys therefore have to be handled by the window procedures for these tests to
        // pass.
        SendMessageW(GetFocus(), WM_KEYDOWN, vk, 1);
        (void)box;
    }
    static void click(HWND box, int id) { SendMessageW(GetDlgItem(box, id), BM_CLICK, 0, 0); }
    static int focused() { return GetDlgCtrlID(GetFocus()); }
    static RECT control_rect(HWND box, int id) {
        RECT r{};
        // The rectangle arrives in screen coordinates; mapping it as two points turns both corners
        // into client coordinates of the box.
        GetWindowRect(GetDlgItem(box, id), &r);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    platform::UniqueWindow owner_;
    bool drove_ = false;
};

void expect_rect(const RECT& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
}

TEST_F(Boxes, MessageBoxShowsItsTextWithCrLfAndItsButtonAtScaledPlaces) {
    platform_test::ScopedEnv dpi(L"VELLORAN_DPI", L"120");
    drive(kMessageBoxClass, [](HWND box) {
        // An EDIT control breaks lines at CR LF, so each plain line feed is expected to be
        // converted, the last one included.
        EXPECT_EQ(get_control_text(box, 102), "第一行\r\nsecond\r\n");
        EXPECT_EQ(focused(), 1);
        const LONG_PTR style = GetWindowLongPtrW(GetDlgItem(box, 102), GWL_STYLE);
        EXPECT_EQ(style & (ES_MULTILINE | ES_READONLY | WS_VSCROLL), ES_MULTILINE | ES_READONLY | WS_VSCROLL);
        RECT client{};
        GetClientRect(box, &client);
        EXPECT_EQ(client.right, 650);  // 520 DIP at 120 DPI
        // m 15, bw 110, bh 32.5 → 33, g 12.5 → 13
        expect_rect(control_rect(box, 1), 650 - 15 - 110, 275 - 15 - 33, 110, 33);
        // The text fills the space above the button: 275 − 30 − 33 − 13 = 199 high, so it ends at
        // 214, and the 13-pixel gap leads to the button's top at 227.
        expect_rect(control_rect(box, 102), 15, 15, 650 - 30, 275 - 30 - 33 - 13);
        // A modal box disables its owner while open; the check after the call shows it was enabled
        // again.
        EXPECT_FALSE(IsWindowEnabled(GetWindow(box, GW_OWNER)));
        SetFocus(GetDlgItem(box, 102));  // Enter on the read-only text closes too
        key(box, VK_RETURN);
    });
    message_dialog(120, owner_.get(), "提示", "第一行\nsecond\n");
    EXPECT_TRUE(drove_);
    EXPECT_TRUE(IsWindowEnabled(owner_.get()));
    EXPECT_EQ(FindWindowW(kMessageBoxClass, nullptr), nullptr);
}

TEST_F(Boxes, MessageBoxClosesOnEscapeButtonAndCloseBox) {
    const std::function<void(HWND)> closers[] = {
        [](HWND box) { key(box, VK_ESCAPE); },
        [](HWND box) { click(box, 1); },
        [](HWND box) { SendMessageW(box, WM_CLOSE, 0, 0); },
    };
    for (const auto& closer : closers) {
        drive(kMessageBoxClass, closer);
        message_dialog(96, owner_.get(), "Error", "text");
        EXPECT_TRUE(drove_);
        EXPECT_EQ(FindWindowW(kMessageBoxClass, nullptr), nullptr);
    }
}

TEST_F(Boxes, InputBoxResults) {
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        std::optional<std::string> result;
    };
    // Builds an action that replaces the edit's text and presses Enter. Capturing the bare pointer
    // works because it is passed string literals.
    auto type = [](const char* text) {
        return [text](HWND box) {
            set_control_text(box, 101, text);
            key(box, VK_RETURN);
        };
    };
    // Text with something in it is returned with its spaces untouched. Blank text never counts as
    // a result, but the two ways to confirm differ: the OK button closes the box with none, while
    // Enter leaves it open.
    const Case cases[] = {
        {"enter keeps spaces", type("  新的 主题 "), "  新的 主题 "},
        {"enter on the initial text", [](HWND box) { key(box, VK_RETURN); }, "初始"},
        {"ok button",
         [](HWND box) {
             set_control_text(box, 101, "x");
             click(box, 1);
         },
         "x"},
        {"ok on blank gives none",
         [](HWND box) {
             // U+3000 is the full-width space of Chinese input, which must count as blank as well.
             set_control_text(box, 101, " \t\u3000");
             click(box, 1);
         },
         std::nullopt},
        {"cancel", [](HWND box) { click(box, 2); }, std::nullopt},
        {"escape", [](HWND box) { key(box, VK_ESCAPE); }, std::nullopt},
        {"close box", [](HWND box) { SendMessageW(box, WM_CLOSE, 0, 0); }, std::nullopt},
        {"enter on blank stays open",
         [](HWND box) {
             set_control_text(box, 101, "   ");
             key(box, VK_RETURN);
             EXPECT_TRUE(IsWindowVisible(box));
             set_control_text(box, 101, "after");
             key(box, VK_RETURN);
         },
         "after"},
    };
    for (const Case& c : cases) {
        // Capturing c by reference is fine because the box call below runs the callback before
        // this iteration ends.
        drive(kInputBoxClass, [&c](HWND box) {
            EXPECT_EQ(focused(), 101);
            c.act(box);
        });
        EXPECT_EQ(input_dialog(96, owner_.get(), "新主题", "名称：", "初始"), c.result) << c.name;
        EXPECT_TRUE(drove_) << c.name;
    }
}

TEST_F(Boxes, InputBoxTabCyclesEditOkCancel) {
    drive(kInputBoxClass, [](HWND box) {
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i) {
            key(box, VK_TAB);
            seen.push_back(focused());
        }
        // Focus starts in the edit, 101, so three Tabs visit OK, Cancel and then wrap round to the
        // edit.
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 101}));
        EXPECT_EQ(get_control_text(box, 100), "名称：");
        key(box, VK_ESCAPE);
    });
    EXPECT_EQ(input_dialog(96, owner_.get(), "T", "名称：", ""), std::nullopt);
}

TEST_F(Boxes, ConfirmBoxIsTrueOnlyForItsButton) {
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        bool result;
    };
    const Case cases[] = {
        {"confirm button", [](HWND box) { click(box, 110); }, true},
        {"enter on the confirm button cancels",
         [](HWND box) {
             // Even with focus on the confirm button Enter means cancel, so a deletion takes an
             // actual click.
             SetFocus(GetDlgItem(box, 110));
             key(box, VK_RETURN);
         },
         false},
        {"enter", [](HWND box) { key(box, VK_RETURN); }, false},
        {"escape", [](HWND box) { key(box, VK_ESCAPE); }, false},
        {"cancel button", [](HWND box) { click(box, 2); }, false},
        {"close box", [](HWND box) { SendMessageW(box, WM_CLOSE, 0, 0); }, false},
    };
    for (const Case& c : cases) {
        drive(kConfirmBoxClass, [&c](HWND box) {
            // The box opens with focus on Cancel, the harmless choice.
            EXPECT_EQ(focused(), 2);
            wchar_t caption[32]{};
            GetWindowTextW(GetDlgItem(box, 110), caption, 32);
            EXPECT_STREQ(caption, L"删除");
            EXPECT_EQ(get_control_text(box, 102), "确定删除？\r\n无法撤销。");
            c.act(box);
        });
        EXPECT_EQ(confirm_dialog(96, owner_.get(), "删除", "确定删除？\n无法撤销。", "删除"), c.result)
            << c.name;
        EXPECT_TRUE(drove_) << c.name;
    }
}

TEST_F(Boxes, AQuitMessageClosesTheBoxAsCancelledAndIsPassedOn) {
    const wchar_t* classes[] = {kInputBoxClass, kConfirmBoxClass, kMessageBoxClass};
    for (const wchar_t* box_class : classes) {
        // The quit message is picked up by the box's own loop. The box must close, but the message
        // is meant for the application's outer loop, so it has to be posted again with its exit
        // code, 7.
        drive(box_class, [](HWND) { PostQuitMessage(7); });
        if (box_class == kInputBoxClass) {
            // The initial text must not come back as if it had been confirmed.
            EXPECT_EQ(input_dialog(96, owner_.get(), "T", "p", "typed"), std::nullopt);
        } else if (box_class == kConfirmBoxClass) {
            EXPECT_FALSE(confirm_dialog(96, owner_.get(), "T", "q", "Yes"));
        } else {
            message_dialog(96, owner_.get(), "T", "m");
        }
        EXPECT_TRUE(drove_);
        EXPECT_EQ(FindWindowW(box_class, nullptr), nullptr) << "the box outlived its record";
        EXPECT_TRUE(IsWindowEnabled(owner_.get()));
        MSG msg{};
        // Takes the passed-on message out of the queue; left there, it would close the next box
        // before its timer fires.
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(msg.wParam, 7u);
    }
}

TEST_F(Boxes, AWindowThatCannotBeMadeCountsAsCancelled) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // With the classes gone, creating the window fails. No timer is armed here, so each call must
    // return by itself instead of waiting in a loop for a window that does not exist.
    ASSERT_TRUE(UnregisterClassW(kInputBoxClass, instance));
    ASSERT_TRUE(UnregisterClassW(kConfirmBoxClass, instance));
    ASSERT_TRUE(UnregisterClassW(kMessageBoxClass, instance));
    EXPECT_EQ(input_dialog(96, owner_.get(), "T", "p", "x"), std::nullopt);
    EXPECT_FALSE(confirm_dialog(96, owner_.get(), "T", "q", "Yes"));
    message_dialog(96, owner_.get(), "T", "m");
    EXPECT_TRUE(IsWindowEnabled(owner_.get()));
    // Window classes are shared by the whole process, so they are put back for whatever test runs
    // next.
    ASSERT_TRUE(register_box_classes(nullptr));
}

}  // namespace
