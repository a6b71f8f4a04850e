/*
 * Checks the small wrappers around Windows edit, check box, list box and combo box controls, using
 * real controls on a hidden-parent style test window. Text goes in as UTF-8 and must come back
 * unchanged, and missing items or selections are reported as "" or -1.
 */
#include "platform/dialog/controls.h"

#include <gtest/gtest.h>

#include "platform/handle.h"
#include "test_window.h"

namespace {

using namespace platform::dialog;

class Controls : public testing::Test {
protected:
    void SetUp() override {
        parent_.reset(platform_test::make_test_window(0, 0, 400, 300, false));
        ASSERT_TRUE(parent_);
    }
    // For a child window the menu argument carries the control id. The child is destroyed together
    // with parent_, so the returned handle needs no owner.
    HWND make(const wchar_t* cls, DWORD style, int id) {
        HWND h = CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 150, parent_.get(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        return h;
    }
    platform::UniqueWindow parent_;
};

TEST_F(Controls, EditTextRoundTripsUnicode) {
    HWND edit = make(L"EDIT", ES_AUTOHSCROLL, 1);
    for (const char* text : {"", "plain", "日记 😀\u00e9",
                             "a\xEF\xBF\xBD"
                             "b"}) {
        // The same control is reused, so each call has to replace the earlier text and not append
        // to it.
        set_edit_text(edit, text);
        EXPECT_EQ(edit_text(edit), text);
    }
    EXPECT_EQ(edit_text(nullptr), "");
}

TEST_F(Controls, CheckBoxState) {
    HWND box = make(L"BUTTON", BS_AUTOCHECKBOX, 2);
    EXPECT_FALSE(is_checked(box));
    set_check(box, true);
    EXPECT_TRUE(is_checked(box));
    set_check(box, false);
    EXPECT_FALSE(is_checked(box));
}

TEST_F(Controls, ListBoxItemsAndSelection) {
    // Without LBS_SORT the items keep the order in which they were added, so the indexes below are
    // predictable.
    HWND list = make(L"LISTBOX", WS_VSCROLL, 3);
    EXPECT_EQ(list_add(list, "一"), 0);
    EXPECT_EQ(list_add(list, "two 😀"), 1);
    EXPECT_EQ(list_add(list, ""), 2);
    EXPECT_EQ(list_count(list), 3);
    EXPECT_EQ(list_item_text(list, 1), "two 😀");
    EXPECT_EQ(list_item_text(list, 2), "");
    // Index 7 does not exist and gives the same "" as the empty item 2, so the text alone cannot
    // tell them apart.
    EXPECT_EQ(list_item_text(list, 7), "");
    // Adding items selects nothing, and -1 stands for no selection.
    EXPECT_EQ(list_selection(list), -1);
    list_set_selection(list, 1);
    EXPECT_EQ(list_selection(list), 1);
    list_clear(list);
    EXPECT_EQ(list_count(list), 0);
}

// Windows' own exact search ignores case, so the wrapper has to be stricter: the lower-case
// spelling and the bare prefix both give -1.
TEST_F(Controls, ComboBoxFindsOnlyTheExactText) {
    HWND combo = make(L"COMBOBOX", CBS_DROPDOWNLIST, 4);
    combo_add(combo, "Microsoft YaHei UI");
    combo_add(combo, "微软雅黑");
    // Added after the longer name that begins with it, so a prefix search would stop at index 0
    // instead of 2.
    combo_add(combo, "Microsoft YaHei");
    EXPECT_EQ(combo_count(combo), 3);
    EXPECT_EQ(combo_find_exact(combo, "Microsoft YaHei"), 2);  // not the longer name before it
    EXPECT_EQ(combo_find_exact(combo, "微软雅黑"), 1);
    EXPECT_EQ(combo_find_exact(combo, "microsoft yahei"), -1);
    EXPECT_EQ(combo_find_exact(combo, "Microsoft"), -1);
    combo_set_selection(combo, 1);
    EXPECT_EQ(combo_selection(combo), 1);
}

}  // namespace
