#pragma once
// Start-up up to the message loop, in the order the program's entry runs
// it. The benchmarks start the same way, and the tests that need a whole
// state build it with `build_app_state`.

#include <windows.h>

#include <optional>
#include <string>

#include "app/app_state.h"

namespace app {

// VELLORAN_OPEN as UTF-8; none when it is not set or not valid Unicode.
[[nodiscard]] std::optional<std::string> open_variable();

// Per-monitor DPI awareness, the common controls, COM on this thread.
void prepare_process();
// The dialog classes, the main class and the hidden main window with its
// icons. When the window cannot be made, the start-up failure box is shown
// and the result is null.
[[nodiscard]] HWND create_main_window(HINSTANCE instance);
// The settings (and the language), the snapshot index, the storage folder
// or its problem with the tidy pass, and the fonts at the window's DPI.
// Never freed: the process ends with it alive.
[[nodiscard]] AppState* build_app_state(HWND window);
// The tree state, the start document, then the document `open` names.
void open_start_documents(AppState& state, const std::optional<std::string>& open);
// Attaches the state to its window, shows and focuses it.
void show_main_window(AppState& state);

}  // namespace app
