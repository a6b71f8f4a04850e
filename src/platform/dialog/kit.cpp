/*
 * Creates dialog windows and their controls, routes their keys and runs them modally. Each dialog
 * window carries a pointer to its DialogFrame, stored when handle_common_message sees WM_NCCREATE;
 * painting and the key subclass find the frame through it, so the frame must outlive the window. A
 * builder calls open_dialog first, because add_control needs the frame's window and font, and then
 * shows the dialog. For a modal one, run_modal pumps messages until close_dialog has recorded the
 * result and destroyed the window.
 */
#include "platform/dialog/kit.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <optional>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "platform/dialog/metrics.h"
#include "platform/window.h"

namespace platform::dialog {

int DialogFrame::px(float dip) const { return scale_dip(dip, dpi); }

gdi::UniqueFont dialog_font(std::uint32_t dpi, float pt) {
    // CreateFontW takes a negative height as the character height without internal leading. At 96
    // DPI and 9 points h is 12, so -12 is passed.
    int h = dialog_font_height(dpi, pt);
    return gdi::UniqueFont(CreateFontW(-h, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                       DEFAULT_PITCH | FF_DONTCARE, L"Microsoft YaHei UI"));
}

// Refilling replaces the font and empties the focus list, so it must happen before add_control:
// controls made earlier would keep the old font handle and drop out of the Tab cycle. key_context
// is left as it was.
void fill_frame(DialogFrame& frame, HWND window, KeyCallback on_key) {
    frame.hwnd = window;
    frame.dpi = std::max<std::uint32_t>(96, window_dpi(window));
    frame.font = dialog_font(frame.dpi, kDialogFontPoints);
    frame.background = GetSysColor(COLOR_BTNFACE);
    frame.tab_order.clear();
    frame.result = DialogResult::None;
    frame.on_key = on_key;
    frame.line_height = dialog_line_height(frame.dpi, kDialogFontPoints);
}

base::Error dialog_create_error(std::string_view title, std::string_view error) {
    return base::make_error(i18n::i18n_format("创建对话框「{}」失败：{}", {title, error}));
}

base::Result<HWND> create_dialog_window(const wchar_t* class_name, std::string_view title, int client_width,
                                        int client_height, HWND owner, DialogFrame* frame) {
    const UINT d = std::max<std::uint32_t>(96, window_dpi(owner));
    RECT rect{0, 0, client_width, client_height};
    // The adjustment works on a copy, so when it fails the plain client size is used as the window
    // size.
    RECT adjusted = rect;
    if (AdjustWindowRectExForDpi(&adjusted, kDialogStyle, FALSE, WS_EX_DLGMODALFRAME, d)) rect = adjusted;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;

    RECT owner_rect{};
    if (!GetWindowRect(owner, &owner_rect)) owner_rect = RECT{};
    // Centres on the owner: with the owner from 100 to 900 and a width of 400, x is 100 + (800 -
    // 400) / 2 = 300. If the owner's rectangle cannot be read it counts as all zeros, x becomes
    // -200 and the clamp below moves it to 0.
    int x = owner_rect.left + ((owner_rect.right - owner_rect.left) - width) / 2;
    int y = owner_rect.top + ((owner_rect.bottom - owner_rect.top) - height) / 2;
    x = std::max(x, 0);
    y = std::max(y, 0);

    HINSTANCE instance = GetModuleHandleW(nullptr);
    std::wstring wide_title = base::utf8::widen(title);
    // The frame travels as the creation parameter. WM_NCCREATE arrives inside this call, so the
    // window can have its record before the handle is returned.
    HWND dialog = CreateWindowExW(kDialogExStyle, class_name, wide_title.c_str(), kDialogStyle, x, y, width,
                                  height, owner, nullptr, instance, frame);
    if (dialog == nullptr) {
        return dialog_create_error(title, base::last_os_error_text());
    }
    if (HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(1))) {
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    return dialog;
}

base::Status open_dialog(DialogFrame& frame, const wchar_t* class_name, std::string_view title,
                         float width_dip, float height_dip, std::uint32_t caller_dpi, HWND owner,
                         KeyCallback on_key) {
    // Messages arrive while the window is still being created, so the frame needs a usable DPI,
    // font and background beforehand. Until the second fill below, frame.hwnd is the owner and not
    // the dialog.
    fill_frame(frame, owner, on_key);
    frame.key_context = nullptr;
    const int width = client_size_px(width_dip, caller_dpi);
    const int height = client_size_px(height_dip, caller_dpi);
    auto dialog = create_dialog_window(class_name, title, width, height, owner, &frame);
    if (!dialog) {
        frame.font.reset();
        return std::move(dialog).error();
    }
    // Now the handle exists, the frame switches to the dialog window and takes that window's own
    // DPI, which may differ from the owner's.
    fill_frame(frame, *dialog, on_key);
    return {};
}

HWND create_control(HWND parent, const wchar_t* class_name, std::string_view text, DWORD style,
                    DWORD ex_style, int id, int x, int y, int width, int height) {
    std::wstring wide = base::utf8::widen(text);
    // For a child window the menu argument carries the control id, the same id that GetDlgItem and
    // the focus list use later.
    return CreateWindowExW(ex_style, class_name, wide.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width,
                           height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

HWND add_control(DialogFrame& frame, const wchar_t* class_name, std::string_view text, DWORD style,
                 DWORD ex_style, int id, int x, int y, int width, int height, bool focusable) {
    HWND control = create_control(frame.hwnd, class_name, text, style, ex_style, id, x, y, width, height);
    if (control == nullptr) return nullptr;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(frame.font.get()), TRUE);
    SetWindowSubclass(control, dialog_key_subclass, 1, 0);
    // Tab order is simply the order of these calls, so a builder must add focusable controls in
    // the order the user should visit them.
    if (focusable) frame.tab_order.push_back(id);
    return control;
}

DialogFrame* frame_of(HWND dialog) {
    if (dialog == nullptr) return nullptr;
    return reinterpret_cast<DialogFrame*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

namespace {

// An input method that is composing takes Enter for itself.
bool composing(HWND control) {
    HIMC context = ImmGetContext(control);
    if (context == nullptr || context == reinterpret_cast<HIMC>(-1)) return false;
    // A null buffer of size 0 asks only for the byte count of the composition text. Errors are
    // negative, so the test below treats them as not composing.
    LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
    ImmReleaseContext(control, context);
    return bytes > 0;
}

std::optional<DialogKey> map_key(HWND control, WPARAM vk) {
    switch (vk) {
        case VK_TAB:
            // The high bit of GetKeyState means the key is down; the low bit is only its toggle
            // state.
            return (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? DialogKey::ShiftTab : DialogKey::Tab;
        case VK_RETURN: {
            LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
            // Comparing both masked bits with ES_MULTILINE alone picks out an edit that is
            // multiline and writable. A read-only one has both bits set, fails the test and
            // reports Enter to the dialog.
            if ((style & (ES_MULTILINE | ES_READONLY)) == ES_MULTILINE) return std::nullopt;  // a new line
            if (composing(control)) return std::nullopt;
            return DialogKey::Enter;
        }
        case VK_ESCAPE:
            return DialogKey::Escape;
        default:
            return std::nullopt;
    }
}

}  // namespace

LRESULT CALLBACK dialog_key_subclass(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                     DWORD_PTR) {
    if (message != WM_KEYDOWN) return DefSubclassProc(control, message, wparam, lparam);
    DialogFrame* frame = frame_of(GetParent(control));
    if (frame == nullptr) return DefSubclassProc(control, message, wparam, lparam);
    std::optional<DialogKey> key = map_key(control, wparam);
    // A key without a mapping goes on to the control, which is how Enter still reaches a multiline
    // edit or an input method.
    if (!key) return DefSubclassProc(control, message, wparam, lparam);
    // The callback may close the dialog and destroy this control with it, so nothing after the
    // call touches the control or the frame. The key is consumed even when no callback is set.
    if (frame->on_key != nullptr) frame->on_key(frame->key_context, *key);
    return 0;
}

void cycle_focus(DialogFrame* frame, bool backward) {
    if (frame == nullptr || frame->tab_order.empty()) return;
    const auto& order = frame->tab_order;
    const std::size_t n = order.size();
    std::optional<std::size_t> i;
    if (HWND focus = GetFocus()) {
        int id = GetDlgCtrlID(focus);
        auto it = std::find(order.begin(), order.end(), id);
        if (it != order.end()) i = static_cast<std::size_t>(it - order.begin());
    }
    // At most n steps, so each entry is tried once and the loop ends even when all are hidden or
    // disabled; focus then stays where it is. With three entries and focus on index 2, forward
    // goes to (2 + 1) % 3 = 0, and backward from 0 goes to 2. When the focus is not in the list,
    // the first step takes the first entry, or the last when going backward.
    for (std::size_t step = 0; step < n; ++step) {
        if (!i) {
            i = backward ? n - 1 : 0;
        } else if (backward) {
            i = *i == 0 ? n - 1 : *i - 1;
        } else {
            i = (*i + 1) % n;
        }
        HWND control = GetDlgItem(frame->hwnd, order[*i]);
        if (control != nullptr && IsWindowVisible(control) && IsWindowEnabled(control)) {
            SetFocus(control);
            return;
        }
    }
}

bool cycle_focus_key(DialogFrame* frame, DialogKey key) {
    if (key != DialogKey::Tab && key != DialogKey::ShiftTab) return false;
    cycle_focus(frame, key == DialogKey::ShiftTab);
    return true;
}

void show_dialog(HWND dialog, int control_id) {
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    if (HWND control = GetDlgItem(dialog, control_id)) {
        SetFocus(control);
        // Selects the whole text of an edit control, so that typing replaces it.
        SendMessageW(control, EM_SETSEL, 0, -1);
    }
}

void run_modal(HWND owner, HWND dialog) {
    // Holds back the owner's painting while the box is up; the WM_SETREDRAW, invalidate and update
    // at the end draw it again in one go.
    SendMessageW(owner, WM_SETREDRAW, FALSE, 0);
    const bool was_enabled = IsWindowEnabled(owner) != FALSE;
    EnableWindow(owner, FALSE);
    MSG msg;
    // The dialog is destroyed inside DispatchMessageW, so testing the handle before each wait ends
    // the loop at once instead of blocking for one more message.
    while (IsWindow(dialog)) {
        // The null window filter takes messages for every window of the thread, so its other
        // windows and timers keep working meanwhile.
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // A quit message ends the loop with the box still up: its window points
    // at the caller's record, which is about to go.
    if (IsWindow(dialog)) DestroyWindow(dialog);
    EnableWindow(owner, was_enabled ? TRUE : FALSE);
    SendMessageW(owner, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(owner, nullptr, FALSE);
    UpdateWindow(owner);
    // The dialog went away while the owner was still disabled, so the system may have activated
    // some other window; this brings the owner back to the front.
    SetForegroundWindow(owner);
}

void close_dialog(DialogFrame& frame, DialogResult result) {
    // Stored before the window goes, because its destruction is what ends run_modal.
    frame.result = result;
    ShowWindow(frame.hwnd, SW_HIDE);
    DestroyWindow(frame.hwnd);
}

void close_child_window(HWND window, HWND owner) {
    SendMessageW(owner, WM_SETREDRAW, FALSE, 0);
    // A handle that is already destroyed is skipped, but the owner is still redrawn.
    if (IsWindow(window)) {
        ShowWindow(window, SW_HIDE);
        DestroyWindow(window);
    }
    SendMessageW(owner, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(owner, nullptr, FALSE);
    UpdateWindow(owner);
}

void paint_dialog_background(HWND dialog, HDC dc) {
    DialogFrame* frame = frame_of(dialog);
    gdi::UniqueBrush brush(
        CreateSolidBrush(frame != nullptr ? frame->background : GetSysColor(COLOR_BTNFACE)));
    RECT client{};
    if (!GetClientRect(dialog, &client)) client = RECT{};
    if (brush) FillRect(dc, &client, brush.get());
}

bool handle_common_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& out) {
    switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            // Stored at WM_NCCREATE so that later creation messages already find the frame.
            // DefWindowProcW must still run, since it sets the title and its result decides
            // whether creation goes on.
            SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            out = DefWindowProcW(dialog, message, wparam, lparam);
            return true;
        }
        case WM_ERASEBKGND:
            paint_dialog_background(dialog, reinterpret_cast<HDC>(wparam));
            // A nonzero result tells the system that the background is already erased.
            out = 1;
            return true;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            DialogFrame* frame = frame_of(dialog);
            SetBkColor(reinterpret_cast<HDC>(wparam),
                       frame != nullptr ? frame->background : GetSysColor(COLOR_BTNFACE));
            // A system colour brush belongs to the system, so handing it out here needs no
            // matching delete.
            out = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
            return true;
        }
        default:
            return false;
    }
}

void set_cue_banner(HWND dialog, int control_id, std::string_view text) {
    HWND control = GetDlgItem(dialog, control_id);
    if (control == nullptr) return;
    std::wstring wide = base::utf8::widen(text);
    // The 1 keeps the cue text visible while the empty edit has the focus.
    SendMessageW(control, EM_SETCUEBANNER, 1, reinterpret_cast<LPARAM>(wide.c_str()));
}

std::string get_control_text(HWND dialog, int control_id) {
    HWND control = GetDlgItem(dialog, control_id);
    if (control == nullptr) return {};
    std::wstring buffer(65536, L'\0');
    LRESULT n = SendMessageW(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    std::size_t length = std::clamp<LRESULT>(n, 0, 65535);
    std::wstring_view text(buffer.data(), length);
    // Cuts at the first null character. When there is none, find returns npos and min turns that
    // into the full size.
    text = text.substr(0, std::min(text.find(L'\0'), text.size()));
    return base::utf8::narrow(text);
}

bool set_control_text(HWND dialog, int control_id, std::string_view text) {
    HWND control = GetDlgItem(dialog, control_id);
    if (control == nullptr) return false;
    std::wstring wide = base::utf8::widen(text);
    SetWindowTextW(control, wide.c_str());
    // True means only that the control exists; the result of setting the text is not checked.
    return true;
}

void add_font_choice(HWND dialog, std::string_view name) {
    HWND control = GetDlgItem(dialog, 225);
    if (control == nullptr) return;
    std::wstring wide = base::utf8::widen(name);
    SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace platform::dialog
