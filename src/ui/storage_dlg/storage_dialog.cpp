/*
 * Runs the modal dialog that reports a storage problem and gives back the id of the button chosen.
 * show_storage_dialog opens the frame, adds the message and buttons, then blocks in run_modal,
 * while the window procedure and the key handler both end the dialog through close_with. The
 * result is read from a record on the stack after the modal loop returns. The window class has to
 * be registered before the first dialog opens.
 */
#include "ui/storage_dlg/storage_dialog.h"

#include <string>

#include "i18n/texts.h"
#include "platform/line_ends.h"
#include "platform/window.h"
#include "ui/storage_dlg/geometry.h"

namespace ui::storage_dlg {

namespace {

using platform::dialog::DialogFrame;
using platform::dialog::DialogKey;
using platform::dialog::DialogResult;

struct StorageDialogRecord : DialogFrame {
    std::string text;
};

// The tab stop and scroll bar let a long message be reached and scrolled from the keyboard
// although it is read-only.
constexpr DWORD kTextStyle =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;

// Button ids double as DialogResult values, so changing an id also changes what
// show_storage_dialog returns.
void close_with(DialogFrame& frame, int id) {
    platform::dialog::close_dialog(frame, static_cast<DialogResult>(id));
}

}  // namespace

LRESULT CALLBACK storage_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT out = 0;
    if (platform::dialog::handle_common_message(dialog, message, wparam, lparam, out)) return out;
    DialogFrame* frame = platform::dialog::frame_of(dialog);
    if (frame != nullptr && message == WM_COMMAND) {
        const int id = LOWORD(wparam);
        // The edit control's notifications arrive as WM_COMMAND too; its id, 102, matches none of
        // the three, so they close nothing.
        if (id == kChooseAnotherId || id == kUseDefaultId || id == kQuitId) close_with(*frame, id);
        return 0;
    }
    if (frame != nullptr && message == WM_CLOSE) {
        close_with(*frame, kQuitId);
        return 0;
    }
    return DefWindowProcW(dialog, message, wparam, lparam);
}

void storage_dialog_keys(void* record, DialogKey key) {
    auto& frame = *static_cast<StorageDialogRecord*>(record);
    if (platform::dialog::cycle_focus_key(&frame, key)) return;
    // Enter means the default button whichever control has the focus.
    close_with(frame, key == DialogKey::Escape ? kQuitId : kChooseAnotherId);
}

base::Status register_storage_dialog_class(HICON icon) {
    return platform::register_window_class(kStorageDialogClass, storage_dialog_proc, icon);
}

base::Result<DialogResult> show_storage_dialog(HWND main_window, std::uint32_t main_dpi,
                                               std::string_view text) {
    StorageDialogRecord record;
    record.text = std::string(text);
    base::Status opened = platform::dialog::open_dialog(
        record, kStorageDialogClass, i18n::text(i18n::TextId::StorageUnavailableTitle), kDialogWidthDip,
        kDialogHeightDip, main_dpi, main_window, storage_dialog_keys);
    if (!opened) return std::move(opened).error();
    // storage_dialog_keys casts this pointer back to StorageDialogRecord without a check, so it
    // must be the whole record's address and stay valid until run_modal returns.
    record.key_context = &record;

    const StorageDialogGeometry g = storage_dialog_geometry(main_dpi, record.dpi);
    const ControlBox& box = g.controls[0];
    // A multiline EDIT control breaks lines only at CR LF, hence the conversion.
    platform::dialog::add_control(record, L"EDIT", platform::with_crlf_line_ends(record.text), kTextStyle,
                                  WS_EX_CLIENTEDGE, box.id, box.x, box.y, box.width, box.height, true);
    const i18n::TextId captions[] = {i18n::TextId::ChooseAnotherFolder, i18n::TextId::UseDefaultFolder,
                                     i18n::TextId::Quit};
    // captions[i] labels g.controls[i + 1], because box 0 is the text; reordering the buttons in
    // the geometry means reordering the captions as well.
    for (std::size_t i = 0; i < 3; ++i) {
        const ControlBox& button = g.controls[i + 1];
        const DWORD style = WS_TABSTOP | (button.id == kChooseAnotherId ? BS_DEFPUSHBUTTON : 0);
        platform::dialog::add_control(record, L"BUTTON", i18n::text(captions[i]), style, 0, button.id,
                                      button.x, button.y, button.width, button.height, true);
    }
    platform::dialog::show_dialog(record.hwnd, kChooseAnotherId);
    platform::dialog::run_modal(main_window, record.hwnd);
    // A quit message ends the loop with no button pressed: quitting is all
    // that is left.
    if (record.result == platform::dialog::DialogResult::None)
        return static_cast<platform::dialog::DialogResult>(kQuitId);
    return record.result;
}

}  // namespace ui::storage_dlg
