// The storage migration as the settings dialog's Change… button starts it,
// over the test owner standing in for the main window: the folder picker,
// the progress window and the notice, all real windows.
#include <cstdlib>
#include <memory>

#include "app/current_doc.h"
#include "base/utf8.h"
#include "editor/fonts/font_set.h"
#include "platform/dialog/boxes.h"
#include "platform/window.h"
#include "scenario.h"
#include "ui/migration_dlg/migration_dlg.h"

namespace {

std::string box_text(HWND box) {
    wchar_t buffer[2048] = {};
    GetWindowTextW(GetDlgItem(box, 102), buffer, 2047);
    return base::utf8::narrow(buffer);
}

// Reports each box of this thread once, as it comes up, for the driver.
void CALLBACK report_boxes(HWND, UINT, UINT_PTR, DWORD) {
    static HWND reported = nullptr;
    HWND box = FindWindowW(platform::dialog::kMessageBoxClass, nullptr);
    if (box == nullptr || box == reported || !IsWindowVisible(box)) return;
    reported = box;
    std::string text = box_text(box);
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = '|';
    }
    gui_test::report("box", text);
}

GUI_SCENARIO("migrate_storage") {
    (void)platform::dialog::register_box_classes(nullptr);
    const char* old_root = std::getenv("GUI_TEST_PATH");
    if (old_root == nullptr) return 4;
    auto state = std::make_unique<app::AppState>();
    state->view.hwnd = owner;
    state->view.fonts = editor::build_font_set(platform::window_dpi(owner), 11.0f, "");
    if (!app::switch_storage_dir(*state, base::utf8::to_path(old_root))) return 5;
    gui_test::report("opened", base::utf8::from_path(state->notes.storage.root));
    SetTimer(nullptr, 0, 50, report_boxes);
    const bool picked = ui::migration_dlg::migrate_storage(*state);
    gui_test::report("picked", picked ? "1" : "0");
    gui_test::report("storage_dir", base::utf8::from_path(state->notes.settings.storage_dir));
    gui_test::report("root", base::utf8::from_path(state->notes.storage.root));
    gui_test::report("owner_enabled_after", IsWindowEnabled(owner) ? "1" : "0");
    return 0;
}

}  // namespace
