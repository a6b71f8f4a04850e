#pragma once
// The Windows side of the GUI tests: one program, many scenarios. Each
// scenario shows real windows and prints what happened, one "key value" line
// at a time, for the Linux-side driver (driver.py) to check.
//
// Run: gui_tests.exe <scenario> [en|zh]

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace gui_test {

// Prints one line and flushes it, so the driver sees it at once.
void report(std::string_view key, std::string_view value);

// A visible top-level window titled "Velloran test owner" that reports, from
// a 50 ms timer, every change of the focused control ("focus <id>") and of
// its own enabled state ("owner_enabled 0|1"). Timers keep running inside
// modal loops, so the reports go on while a box is up.
HWND make_owner();

using Scenario = std::function<int(HWND owner)>;
struct ScenarioRegistration {
    ScenarioRegistration(const char* name, Scenario run);
};

}  // namespace gui_test

#define GUI_SCENARIO_CONCAT2(a, b) a##b
#define GUI_SCENARIO_CONCAT(a, b) GUI_SCENARIO_CONCAT2(a, b)
// GUI_SCENARIO("name") { ... return exit code; }  with `owner` in scope.
#define GUI_SCENARIO(name)                                                                        \
    static int GUI_SCENARIO_CONCAT(gui_scenario_, __LINE__)(HWND owner);                          \
    static const gui_test::ScenarioRegistration GUI_SCENARIO_CONCAT(gui_registration_, __LINE__)( \
        name, GUI_SCENARIO_CONCAT(gui_scenario_, __LINE__));                                      \
    static int GUI_SCENARIO_CONCAT(gui_scenario_, __LINE__)([[maybe_unused]] HWND owner)
