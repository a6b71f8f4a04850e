// The storage-problem dialog shown over the test owner as start-up shows it
// over the main window.
#include <sstream>
#include <string>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "platform/dialog/kit.h"
#include "platform/line_ends.h"
#include "platform/window.h"
#include "scenario.h"
#include "ui/storage_dlg/problem.h"
#include "ui/storage_dlg/storage_dialog.h"

namespace {

// Every control's place in the dialog's client area, and the client size,
// read from the live window once it is up.
void report_layout(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    std::ostringstream layout;
    layout << client.right << ' ' << client.bottom;
    for (const int id : {102, 110, 111, 2}) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        layout << ' ' << id << ':' << r.left << ',' << r.top << ',' << r.right - r.left << ','
               << r.bottom - r.top;
    }
    gui_test::report("layout", layout.str());
}

HWND storage_dialog_window() { return FindWindowW(ui::storage_dlg::kStorageDialogClass, nullptr); }

void CALLBACK report_once_up(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = storage_dialog_window();
    if (dialog == nullptr || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    report_layout(dialog);
    const std::string shown = platform::dialog::get_control_text(dialog, 102);
    const std::string problem =
        ui::storage_dlg::build_storage_problem(base::utf8::to_path("Z:\\tmp\\笔记"), std::nullopt)
            .problem.value();
    // The control breaks lines only at CR LF.
    gui_test::report("text_matches", shown == platform::with_crlf_line_ends(problem) ? "1" : "0");
}

}  // namespace

GUI_SCENARIO("storage") {
    auto registered = ui::storage_dlg::register_storage_dialog_class(nullptr);
    if (!registered) {
        gui_test::report("error", registered.error().text());
        return 1;
    }
    const std::string problem =
        ui::storage_dlg::build_storage_problem(base::utf8::to_path("Z:\\tmp\\笔记"), std::nullopt)
            .problem.value();
    SetTimer(nullptr, 0, 50, report_once_up);
    auto result = ui::storage_dlg::show_storage_dialog(owner, platform::window_dpi(owner), problem);
    gui_test::report("result",
                     result ? std::to_string(static_cast<int>(*result)) : "error " + result.error().text());
    gui_test::report("owner_enabled_after", IsWindowEnabled(owner) ? "1" : "0");
    return 0;
}
