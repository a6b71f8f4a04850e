/*
 * Builds the main window and state that the window tests run on, and closes error boxes that would
 * otherwise block them. The window comes first, because the state stores its handle. A timer on
 * that window finds the box, copies its text to `box_text` and closes it.
 */
#include "window_fixture.h"

#include "base/utf8.h"
#include "editor/fonts/font_set.h"
#include "platform/dialog/boxes.h"
#include "platform/window.h"
#include "ui/main_window.h"

namespace window_test {

std::string box_text;

HWND make_main_window(std::int32_t width, std::int32_t height) {
    if (!platform::register_window_class(L"VelloranMain", &ui::main_window_proc)) return nullptr;
    if (!platform::dialog::register_box_classes(nullptr).ok()) return nullptr;
    return CreateWindowExW(0, L"VelloranMain", L"Velloran", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

std::unique_ptr<app::AppState> make_state(HWND window) {
    auto state = std::make_unique<app::AppState>();
    state->view.hwnd = window;
    state->view.fonts = editor::build_font_set(96, 11.0f, "");
    return state;
}

HWND own_message_box() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM out) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(w, name, 63);
            // TRUE goes on to the next window of the thread, FALSE ends the search at the first
            // match.
            if (std::wstring(name) != platform::dialog::kMessageBoxClass) return TRUE;
            *reinterpret_cast<HWND*>(out) = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void close_box_soon(HWND owner) {
    box_text.clear();
    SetTimer(owner, 77, 20, [](HWND w, UINT, UINT_PTR id, DWORD) {
        HWND box = own_message_box();
        // No box is up yet, so the timer stays alive and looks again 20 ms later. It ends itself
        // once a box is found.
        if (box == nullptr) return;
        KillTimer(w, id);
        wchar_t buffer[512] = {};
        GetWindowTextW(GetDlgItem(box, 102), buffer, 511);
        box_text = base::utf8::narrow(buffer);
        PostMessageW(box, WM_CLOSE, 0, 0);
    });
}

}  // namespace window_test
