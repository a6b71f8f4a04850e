// The main window places the find bar after every paint; the bar is moved
// or sized only when its place changed.
#include <windows.h>

#include <commctrl.h>

#include <memory>

#include <gtest/gtest.h>

#include "editor/undo.h"
#include "ui/find_bar/find_bar.h"
#include "ui/text_area.h"
#include "ui/window_handlers.h"
#include "window_fixture.h"

namespace {

// Global because the subclass procedure is a plain function with no access to the fixture. It is
// set to 0 before each step that is measured.
int g_position_changes = 0;

// Counts attempts to move or size the bar. SetWindowPos sends this message before anything
// changes, so a call that asks for the place the bar already has is counted too. The message is
// then passed on, and the bar behaves as usual.
LRESULT CALLBACK count_position_changes(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                        DWORD_PTR) {
    if (message == WM_WINDOWPOSCHANGING) ++g_position_changes;
    return DefSubclassProc(window, message, wparam, lparam);
}

class FindBarPlace : public testing::Test {
protected:
    void SetUp() override {
        window_ = window_test::make_main_window();
        ASSERT_NE(window_, nullptr);
        state_ = window_test::make_state(window_);
        // ui::on_paint gets just the window handle, so the state must be attached to the window.
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
        ShowWindow(window_, SW_SHOW);
        editor::load_text(state_->editor, "text");
        state_->editor.relayout = true;
        ui::relayout_editor(*state_);
    }
    void TearDown() override {
        if (IsWindow(window_)) {
            // The pointer is cleared first, so that messages sent while the window is destroyed
            // find no state.
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    HWND bar() const { return state_->tools.find_bar; }
    void watch_bar() {
        ASSERT_TRUE(SetWindowSubclass(bar(), &count_position_changes, 1, 0));
        g_position_changes = 0;
    }
    // Changes counted over one paint of the main window.
    int changes_over_paint() {
        // The counter restarts here, so changes made before the paint, such as those during a
        // resize, are left out. on_paint is called directly and the count is complete when it
        // returns.
        g_position_changes = 0;
        InvalidateRect(window_, nullptr, FALSE);
        ui::on_paint(window_);
        return g_position_changes;
    }
    RECT bar_place() const {
        RECT r{};
        GetWindowRect(bar(), &r);
        // Turns screen coordinates into client ones. A RECT is laid out as two POINTs, hence the
        // cast and the count of 2.
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    HWND window_ = nullptr;
    std::unique_ptr<app::AppState> state_;
};

TEST_F(FindBarPlace, APaintMovesTheBarOnlyWhenItsPlaceChanged) {
    ui::find_bar::show_find_bar(*state_, false);
    ASSERT_NE(bar(), nullptr);
    // Watching starts after the bar is first shown, so its creation and first placement are not
    // counted.
    watch_bar();
    EXPECT_EQ(changes_over_paint(), 0);
    EXPECT_EQ(changes_over_paint(), 0);

    // Shown again in the mode it has: nothing to move or size.
    g_position_changes = 0;
    ui::find_bar::show_find_bar(*state_, false);
    EXPECT_EQ(g_position_changes, 0);

    SetWindowPos(window_, nullptr, 0, 0, 1200, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The first paint after the resize moves the bar once, to 14 pixels from the new right edge;
    // the paint after it finds the bar in place.
    EXPECT_EQ(changes_over_paint(), 1);
    EXPECT_EQ(bar_place().right, ui::client_rect(window_).right - 14);
    EXPECT_EQ(changes_over_paint(), 0);

    // The replace row makes it taller; the paint after that leaves it.
    g_position_changes = 0;
    ui::find_bar::show_find_bar(*state_, true);
    // At least one, since showing the replace row may place the bar in more than one step.
    EXPECT_GE(g_position_changes, 1);
    EXPECT_EQ(bar_place().bottom - bar_place().top, 76);
    EXPECT_EQ(changes_over_paint(), 0);
    EXPECT_EQ(bar_place().right, ui::client_rect(window_).right - 14);
}

}  // namespace
