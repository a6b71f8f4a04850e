/*
 * Shows the modal dialog that follows an export, and starts Explorer on the file when asked. The
 * dialog's record lives in the stack frame of export_result_dialog: buttons, keys and WM_CLOSE end
 * the dialog through close_dialog, and the result is read from the record once run_modal returns.
 * Starting Explorer is a separate call, left to the caller.
 */
#include <windows.h>

#include "base/utf8.h"
#include "export_html/explorer_command.h"
#include "i18n/texts.h"
#include "platform/dialog/kit.h"
#include "platform/dialog/metrics.h"
#include "platform/window.h"
#include "sys/handle.h"
#include "ui/export/export_command.h"

namespace ui {
namespace {

using platform::dialog::DialogFrame;
using platform::dialog::DialogKey;
using platform::dialog::DialogResult;

constexpr int kTextId = 101;
// Button ids are cast straight to DialogResult, so this one must equal Primary for a click on Open
// to count.
constexpr int kOpenId = 110;
constexpr int kCancelId = 2;

struct ExportResultRecord : DialogFrame {
    HWND dialog = nullptr;
    std::filesystem::path file;
};

void export_result_dialog_keys(void* context, DialogKey key) {
    auto& record = *static_cast<ExportResultRecord*>(context);
    // Focus keys are used up first; of those left, Enter means Open and any other key cancels.
    if (platform::dialog::cycle_focus_key(&record, key)) return;
    platform::dialog::close_dialog(record,
                                   key == DialogKey::Enter ? DialogResult::Primary : DialogResult::Cancel);
}

}  // namespace

LRESULT CALLBACK export_result_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT out = 0;
    if (platform::dialog::handle_common_message(dialog, message, wparam, lparam, out)) return out;
    if (DialogFrame* frame = platform::dialog::frame_of(dialog)) {
        if (message == WM_COMMAND) {
            const int id = LOWORD(wparam);
            // Commands from the text box arrive here too, under kTextId, and are dropped.
            if (id == kOpenId || id == kCancelId)
                platform::dialog::close_dialog(*frame, static_cast<DialogResult>(id));
            return 0;
        }
        if (message == WM_CLOSE) {
            platform::dialog::close_dialog(*frame, DialogResult::Cancel);
            return 0;
        }
    }
    return DefWindowProcW(dialog, message, wparam, lparam);
}

bool export_result_dialog(std::uint32_t dpi, HWND owner, const std::filesystem::path& file) {
    (void)platform::register_window_class(kExportResultClass, export_result_dialog_proc);
    ExportResultRecord record;
    record.file = file;
    const std::string_view title = i18n::text(i18n::TextId::ExportHtmlTitle);
    if (!platform::dialog::open_dialog(record, kExportResultClass, title, 520, 180, dpi, owner,
                                       export_result_dialog_keys))
        return false;
    // The key callback casts this pointer back to ExportResultRecord, so it must point at the
    // whole record, which outlives run_modal.
    record.key_context = &record;
    record.dialog = record.hwnd;
    const int m = 14;
    const std::string text =
        i18n::i18n_format(i18n::text(i18n::TextId::ExportedTo), {base::utf8::from_path(file)});
    platform::dialog::add_control(
        record, L"EDIT", text,
        ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN | WS_TABSTOP | WS_VSCROLL,
        WS_EX_CLIENTEDGE, kTextId, record.px(m), record.px(m), record.px(492), record.px(84), true);
    // In unscaled units Open spans 520 - 14 - 200 = 306 to 402 and Cancel 410 to 506, leaving a
    // gap of 8 and ending level with the text box.
    platform::dialog::add_control(record, L"BUTTON", i18n::text(i18n::TextId::Open),
                                  BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kOpenId, record.px(520 - m - 200),
                                  record.px(180 - m - 28), record.px(96), record.px(28), true);
    platform::dialog::add_control(record, L"BUTTON", i18n::text(i18n::TextId::Cancel), WS_TABSTOP, 0,
                                  kCancelId, record.px(520 - m - 96), record.px(180 - m - 28), record.px(96),
                                  record.px(28), true);
    platform::dialog::show_dialog(record.hwnd, kOpenId);
    platform::dialog::run_modal(owner, record.hwnd);
    return record.result == DialogResult::Primary;
}

void explorer_command(const std::filesystem::path& file) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    // A length of MAX_PATH or more is the size needed, not that of a path written, so `folder`
    // must not be read.
    if (length == 0 || length >= MAX_PATH) return;
    const export_html::ExplorerCommand command =
        export_html::explorer_command({folder, length}, file.native());
    // CreateProcessW may write into its command line, so it gets a copy it can change.
    std::wstring command_line = command.command_line;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(command.program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &process)) {
        // These close our two handles; the started process runs on without them.
        const sys::UniqueKernelHandle thread(process.hThread);
        const sys::UniqueKernelHandle started(process.hProcess);
    }
}

}  // namespace ui
