#pragma once
// The modeless settings dialog (class "VelloranDlgSettings"): language,
// storage folder, editor font size and face, wrap, line numbers and the
// diary. Every change is saved to settings.toml and takes effect at once;
// there is no Cancel.

#include <windows.h>

#include "app/app_state.h"

namespace ui::settings_dlg {

inline constexpr wchar_t kSettingsClass[] = L"VelloranDlgSettings";

// Opens the dialog, or shows, raises and refills the open one. A dialog
// that cannot be created shows nothing.
void show_settings_dialog(app::AppState& state);
// Closes it and gives the focus back to the editor.
void close_settings_dialog(app::AppState& state);
// Sets every control from the settings (also after a storage migration).
void fill_settings_dialog(HWND dialog, app::AppState& state);

LRESULT CALLBACK settings_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace ui::settings_dlg
