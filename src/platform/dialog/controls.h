#pragma once
// Typed wrappers around the messages the dialogs send to standard controls,
// so that argument types are checked once, here.

#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace platform::dialog {

[[nodiscard]] inline HWND control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// Edit controls.
[[nodiscard]] std::string edit_text(HWND edit);
void set_edit_text(HWND edit, std::string_view text);
inline void edit_select(HWND edit, int start, int end) { SendMessageW(edit, EM_SETSEL, start, end); }
inline void edit_select_all(HWND edit) { SendMessageW(edit, EM_SETSEL, 0, -1); }
inline void edit_set_read_only(HWND edit, bool read_only) {
    SendMessageW(edit, EM_SETREADONLY, read_only, 0);
}
inline void edit_scroll_caret(HWND edit) { SendMessageW(edit, EM_SCROLLCARET, 0, 0); }

// Check boxes and radio buttons.
[[nodiscard]] inline bool is_checked(HWND button) {
    return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline void set_check(HWND button, bool checked) {
    SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// List boxes. Indices are -1 for "none".
int list_add(HWND list, std::string_view text);
inline void list_clear(HWND list) { SendMessageW(list, LB_RESETCONTENT, 0, 0); }
[[nodiscard]] inline int list_count(HWND list) {
    return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
}
[[nodiscard]] inline int list_selection(HWND list) {
    return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
}
inline void list_set_selection(HWND list, int index) { SendMessageW(list, LB_SETCURSEL, index, 0); }
[[nodiscard]] std::string list_item_text(HWND list, int index);

// Drop-down combo boxes.
int combo_add(HWND combo, std::string_view text);
inline void combo_clear(HWND combo) { SendMessageW(combo, CB_RESETCONTENT, 0, 0); }
[[nodiscard]] inline int combo_count(HWND combo) {
    return static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
}
[[nodiscard]] inline int combo_selection(HWND combo) {
    return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
}
inline void combo_set_selection(HWND combo, int index) { SendMessageW(combo, CB_SETCURSEL, index, 0); }
// The index of the item equal to `text` (whole text, no letter case folding), or -1.
[[nodiscard]] int combo_find_exact(HWND combo, std::string_view text);

// Progress bars.
inline void progress_set_range(HWND bar, int low, int high) { SendMessageW(bar, PBM_SETRANGE32, low, high); }
inline void progress_set_position(HWND bar, int position) { SendMessageW(bar, PBM_SETPOS, position, 0); }

inline void enable_control(HWND control, bool enabled) { EnableWindow(control, enabled ? TRUE : FALSE); }

}  // namespace platform::dialog
