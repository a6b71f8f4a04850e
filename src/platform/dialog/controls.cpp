/*
 * Moves text between UTF-8 strings and the UTF-16 messages of edit, list and combo controls. Text
 * going in is widened into a local string that lives until the synchronous call returns. Text
 * coming out is read in two steps, the length first and then a copy into a buffer one unit longer
 * for the terminator, and is trimmed before it is narrowed.
 */
#include "platform/dialog/controls.h"

#include <algorithm>
#include <vector>

namespace platform::dialog {

namespace {

std::string text_of(HWND window) {
    int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    int n = GetWindowTextW(window, buffer.data(), length + 1);
    // The length asked for earlier may be larger than what was copied, so the count returned by
    // the copy decides the final size.
    buffer.resize(static_cast<std::size_t>(std::clamp(n, 0, length)));
    return base::utf8::narrow(buffer);
}

}  // namespace

std::string edit_text(HWND edit) { return edit == nullptr ? std::string() : text_of(edit); }

void set_edit_text(HWND edit, std::string_view text) {
    std::wstring wide = base::utf8::widen(text);
    SetWindowTextW(edit, wide.c_str());
}

int list_add(HWND list, std::string_view text) {
    std::wstring wide = base::utf8::widen(text);
    return static_cast<int>(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

std::string list_item_text(HWND list, int index) {
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR || length <= 0) return {};
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT n = SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    if (n == LB_ERR) return {};
    buffer.resize(static_cast<std::size_t>(std::clamp<LRESULT>(n, 0, length)));
    return base::utf8::narrow(buffer);
}

int combo_add(HWND combo, std::string_view text) {
    std::wstring wide = base::utf8::widen(text);
    return static_cast<int>(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

int combo_find_exact(HWND combo, std::string_view text) {
    int n = combo_count(combo);
    for (int i = 0; i < n; ++i) {
        LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        // An unreadable item is skipped and the search goes on. A length of 0 is not an error
        // here, so an empty item can match an empty `text`.
        if (length == CB_ERR) continue;
        std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
        if (SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data())) == CB_ERR) continue;
        buffer.resize(static_cast<std::size_t>(length));
        if (base::utf8::narrow(buffer) == text) return i;
    }
    return -1;
}

}  // namespace platform::dialog
