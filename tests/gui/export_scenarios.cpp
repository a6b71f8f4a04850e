// The export's result dialog over the test owner, as the command shows it.
#include "base/utf8.h"
#include "platform/window.h"
#include "scenario.h"
#include "ui/export/export_command.h"

namespace {

GUI_SCENARIO("export_result") {
    const bool open = ui::export_result_dialog(platform::window_dpi(owner), owner,
                                               base::utf8::to_path("C:\\notes\\R&D 计划.html"));
    gui_test::report("result", open ? "open" : "cancel");
    gui_test::report("owner_enabled_after", IsWindowEnabled(owner) ? "1" : "0");
    return 0;
}

}  // namespace
