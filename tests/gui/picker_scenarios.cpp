// The shell's folder and file pickers as the program opens them. The
// starting path comes from GUI_TEST_PATH (a Windows path).
#include <cstdlib>
#include <optional>
#include <string>

#include "base/utf8.h"
#include "platform/dialog/picker.h"
#include "scenario.h"

namespace {

// Reads the wide environment, so characters outside the ANSI code page survive. An unset and an
// empty variable both give no starting path.
std::optional<std::filesystem::path> start_path() {
    const wchar_t* value = _wgetenv(L"GUI_TEST_PATH");
    if (value == nullptr || *value == L'\0') return std::nullopt;
    return std::filesystem::path(value);
}

// The "path " prefix keeps a picked path distinct from the "none" of a cancelled picker.
void report_pick(const std::optional<std::string>& picked) {
    gui_test::report("picked", picked ? "path " + *picked : std::string("none"));
}

GUI_SCENARIO("pick_folder") {
    report_pick(platform::dialog::pick_folder(owner, "Choose a folder 选择", start_path()));
    return 0;
}

GUI_SCENARIO("pick_file") {
    report_pick(platform::dialog::pick_file(owner, "Choose a file 选择", start_path()));
    return 0;
}

}  // namespace

namespace {

GUI_SCENARIO("pick_save") {
    platform::dialog::SaveRequest request;
    request.title = "Export 导出";
    request.file_name = "计划.html";
    request.default_extension = L"html";
    request.folder = start_path();
    request.check_label = "Include contents 包含目录";
    auto choice = platform::dialog::pick_save_file(owner, request);
    // "picked" is the last line in both branches, so a driver that waits for it already has
    // "checked" when a file was chosen. A cancelled dialog prints no "checked" line, as there is
    // no choice to read it from.
    if (!choice) {
        gui_test::report("picked", "none");
    } else {
        gui_test::report("checked", choice->checked ? "1" : "0");
        gui_test::report("picked", "path " + choice->path);
    }
    return 0;
}

}  // namespace
