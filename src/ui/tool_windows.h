#pragma once
// The modeless tools, null while closed: a second request brings the open
// one forward.

#include <windows.h>

namespace ui {

struct ToolWindows {
    HWND find_bar = nullptr;
    HWND settings_window = nullptr;
    HWND search_all_window = nullptr;
};

}  // namespace ui
