#pragma once
// The settings dialog's record, shared by its procedure and its layout. It
// belongs to the dialog window and is freed when the window is destroyed.

#include <windows.h>

#include "app/app_state.h"
#include "platform/dialog/kit.h"

namespace ui::settings_dlg {

struct SettingsDialog : platform::dialog::DialogFrame {
    HWND dialog = nullptr;  // set once the window exists; from then on the window owns the record
    app::AppState* app = nullptr;
    bool rebuild_posted = false;
};

// Makes the dialog font and every control for the current font size and
// fits the window around them, its top-left corner kept.
void layout_settings_dialog(SettingsDialog& record);
// Destroys every control and builds them again in the current language.
void rebuild_settings_dialog(SettingsDialog& record);

}  // namespace ui::settings_dlg
