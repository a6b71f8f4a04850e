/*
 * Builds three modal boxes on the shared dialog kit: a message, a line of input and a
 * confirmation. Each function keeps a record on its stack, opens the window, adds controls, and
 * blocks in run_modal until a button, key or close box has called close_dialog. Button clicks
 * arrive through the window procedures and box_proc, while Enter, Escape and focus keys arrive
 * through the key handlers. Both routes leave their outcome in the record, which is read after
 * run_modal returns. The window classes must be registered before a box is opened.
 */
#include "platform/dialog/boxes.h"

#include "base/utf8.h"
#include "i18n/texts.h"
#include "platform/dialog/kit.h"
#include "platform/dialog/metrics.h"
#include "platform/line_ends.h"
#include "platform/window.h"

namespace platform::dialog {

namespace {

// The window procedures cast button ids directly to DialogResult, so these numbers are tied to
// that enum. In particular, kConfirmId must equal DialogResult::Primary for confirm_dialog ever to
// return true.
constexpr int kOkId = 1;
constexpr int kCancelId = 2;
constexpr int kPromptId = 100;
constexpr int kInputId = 101;
constexpr int kTextId = 102;
constexpr int kConfirmId = 110;

constexpr DWORD kReadOnlyTextStyle =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN | WS_TABSTOP | WS_VSCROLL;

struct MessageRecord : DialogFrame {
    std::string text;
    HWND dialog = nullptr;
};

struct ConfirmRecord : DialogFrame {
    std::string question;
    HWND dialog = nullptr;
};

// `entered` is filled while the window still exists, because the control's text can no longer be
// fetched once the window is gone.
struct InputRecord : DialogFrame {
    HWND dialog = nullptr;
    std::string entered;
};

// The window procedures share the kit's messages and the close box.
template <class OnCommand>
LRESULT box_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, OnCommand on_command) {
    LRESULT out = 0;
    // The kit goes first; a message it handles does not reach the box's own code.
    if (handle_common_message(dialog, message, wparam, lparam, out)) return out;
    // A window without a record gets default handling.
    DialogFrame* frame = frame_of(dialog);
    if (frame != nullptr) {
        if (message == WM_COMMAND) {
            // The low word is the control's id. The notification code in the high word is ignored,
            // so the callbacks must skip ids such as the edit fields'.
            on_command(*frame, static_cast<int>(LOWORD(wparam)));
            return 0;
        }
        if (message == WM_CLOSE) {
            // Returning 0 keeps the message from DefWindowProcW, which would destroy the window
            // itself.
            close_dialog(*frame, DialogResult::Cancel);
            return 0;
        }
    }
    return DefWindowProcW(dialog, message, wparam, lparam);
}

// Trimming serves only the test: " abc " is stored with its spaces and gives true, while a text of
// blanks is stored too but gives false.
bool store_input(InputRecord& record) {
    record.entered = get_control_text(record.hwnd, kInputId);
    return !base::utf8::trim(record.entered).empty();
}

// `context` is the key_context set by message_dialog. It must point to a MessageRecord, since the
// cast from void* cannot check that; the other two handlers depend on their own record types in
// the same way.
void message_dialog_keys(void* context, DialogKey key) {
    auto& record = *static_cast<MessageRecord*>(context);
    if (cycle_focus_key(&record, key)) return;
    close_dialog(record, key == DialogKey::Enter ? DialogResult::Ok : DialogResult::Cancel);
}

void input_dialog_keys(void* context, DialogKey key) {
    auto& record = *static_cast<InputRecord*>(context);
    if (cycle_focus_key(&record, key)) return;
    if (key == DialogKey::Escape) {
        // Enter on a blank text does nothing, so the box stays open for another try.
        close_dialog(record, DialogResult::Cancel);
    } else if (store_input(record)) {
        close_dialog(record, DialogResult::Ok);
    }
}

void confirm_dialog_keys(void* context, DialogKey key) {
    auto& record = *static_cast<ConfirmRecord*>(context);
    if (cycle_focus_key(&record, key)) return;
    // Enter cancels too: the confirming button must be chosen on purpose.
    close_dialog(record, DialogResult::Cancel);
}

}  // namespace

LRESULT CALLBACK message_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return box_proc(dialog, message, wparam, lparam, [](DialogFrame& frame, int id) {
        if (id == kOkId || id == kCancelId) close_dialog(frame, static_cast<DialogResult>(id));
    });
}

// The downcast holds because input_dialog opens this window class with an InputRecord.
LRESULT CALLBACK input_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return box_proc(dialog, message, wparam, lparam, [](DialogFrame& frame, int id) {
        auto& record = static_cast<InputRecord&>(frame);
        if (id == kOkId) {
            (void)store_input(record);
            // Unlike Enter, the OK button closes the box even on a blank text; input_dialog then
            // turns that into no answer.
            close_dialog(record, DialogResult::Ok);
        } else if (id == kCancelId) {
            close_dialog(record, DialogResult::Cancel);
        }
    });
}

LRESULT CALLBACK confirm_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return box_proc(dialog, message, wparam, lparam, [](DialogFrame& frame, int id) {
        if (id == kCancelId || id == kConfirmId) close_dialog(frame, static_cast<DialogResult>(id));
    });
}

// Stops at the first failure; classes registered before it stay registered.
base::Status register_box_classes(HICON icon) {
    if (auto s = register_window_class(kMessageBoxClass, message_dialog_proc, icon); !s) return s;
    if (auto s = register_window_class(kInputBoxClass, input_dialog_proc, icon); !s) return s;
    return register_window_class(kConfirmBoxClass, confirm_dialog_proc, icon);
}

void message_dialog(std::uint32_t dpi, HWND owner, std::string_view title, std::string_view text) {
    MessageRecord record;
    record.text = std::string(text);
    if (!open_dialog(record, kMessageBoxClass, title, 520, 220, dpi, owner, message_dialog_keys)) return;
    // Set before the modal loop runs, because the key handler casts this pointer back to the
    // record.
    record.key_context = &record;
    record.dialog = record.hwnd;
    const int w = client_size_px(520, dpi), h = client_size_px(220, dpi);
    // Taking w = 520, h = 220 and unscaled margins, the text is 496 wide and 220 - 24 - 26 - 10 =
    // 160 high, ending at y = 172. The button starts 10 lower, at y = 182, and at x = 420.
    const int m = record.px(12), bw = record.px(88), bh = record.px(26), g = record.px(10);
    // A multiline EDIT control breaks lines at CR LF, not at a lone LF, hence the conversion.
    add_control(record, L"EDIT", with_crlf_line_ends(record.text), kReadOnlyTextStyle, WS_EX_CLIENTEDGE,
                kTextId, m, m, w - 2 * m, h - 2 * m - bh - g, true);
    add_control(record, L"BUTTON", i18n::text(i18n::TextId::Ok), BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kOkId,
                w - m - bw, h - m - bh, bw, bh, true);
    show_dialog(record.hwnd, kOkId);
    run_modal(owner, record.hwnd);
}

std::optional<std::string> input_dialog(std::uint32_t dpi, HWND owner, std::string_view title,
                                        std::string_view prompt, std::string_view initial) {
    InputRecord record;
    if (!open_dialog(record, kInputBoxClass, title, 400, 140, dpi, owner, input_dialog_keys))
        return std::nullopt;
    record.key_context = &record;
    record.dialog = record.hwnd;
    const int w = client_size_px(400, dpi), h = client_size_px(140, dpi);
    // Taking w = 400 and unscaled values, the input starts at 12 + 90 + 6 = 108 and is 280 wide,
    // ending at the right margin, 388. OK starts at 204 and Cancel at 300, with a gap of 8 between
    // them.
    const int m = record.px(12), rh = record.px(22), lw = record.px(90), lg = record.px(6);
    const int bw = record.px(88), bh = record.px(26), bg = record.px(8);
    add_control(record, L"STATIC", prompt, SS_NOPREFIX, 0, kPromptId, m, m + 4, lw, rh, false);
    add_control(record, L"EDIT", initial, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, kInputId,
                m + lw + lg, m, w - 2 * m - lw - lg, rh, true);
    add_control(record, L"BUTTON", i18n::text(i18n::TextId::Ok), BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kOkId,
                w - m - 2 * bw - bg, h - m - bh, bw, bh, true);
    add_control(record, L"BUTTON", i18n::text(i18n::TextId::Cancel), WS_TABSTOP, 0, kCancelId, w - m - bw,
                h - m - bh, bw, bh, true);
    show_dialog(record.hwnd, kInputId);
    run_modal(owner, record.hwnd);
    // The blank test is repeated here because the OK button closes without one.
    if (record.result != DialogResult::Ok || base::utf8::trim(record.entered).empty()) return std::nullopt;
    // A member of a local is not moved implicitly on return, so the move is spelled out to avoid a
    // copy.
    return std::move(record.entered);
}

bool confirm_dialog(std::uint32_t dpi, HWND owner, std::string_view title, std::string_view question,
                    std::string_view confirm_caption) {
    ConfirmRecord record;
    record.question = std::string(question);
    if (!open_dialog(record, kConfirmBoxClass, title, 460, 170, dpi, owner, confirm_dialog_keys))
        return false;
    record.key_context = &record;
    record.dialog = record.hwnd;
    const int w = client_size_px(460, dpi), h = client_size_px(170, dpi);
    const int m = record.px(14), bw = record.px(96), bh = record.px(26), g = record.px(10), bg = record.px(8);
    add_control(record, L"EDIT", with_crlf_line_ends(record.question), kReadOnlyTextStyle, WS_EX_CLIENTEDGE,
                kTextId, m, m, w - 2 * m, h - 2 * m - g - bh, true);
    add_control(record, L"BUTTON", confirm_caption, WS_TABSTOP, 0, kConfirmId, w - m - 2 * bw - bg,
                h - m - bh, bw, bh, true);
    // Cancel carries the default-button look, in line with confirm_dialog_keys, where Enter
    // cancels.
    add_control(record, L"BUTTON", i18n::text(i18n::TextId::Cancel), BS_DEFPUSHBUTTON | WS_TABSTOP, 0,
                kCancelId, w - m - bw, h - m - bh, bw, bh, true);
    show_dialog(record.hwnd, kCancelId);
    run_modal(owner, record.hwnd);
    // Any other result, including the close box's Cancel, counts as a refusal.
    return record.result == DialogResult::Primary;
}

}  // namespace platform::dialog
