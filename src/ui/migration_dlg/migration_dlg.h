#pragma once
// Moving the notes to another storage folder: the folder picker, the save
// that comes first, the worker on its own thread and the progress window
// that waits for it, then the switch to the new folder.

#include <windows.h>

#include <filesystem>

#include "app/app_state.h"

namespace ui::migration_dlg {

inline constexpr wchar_t kMigrateDialogClass[] = L"VelloranDlgMigrate";
inline constexpr UINT_PTR kPollTimer = 1;
inline constexpr UINT kPollMs = 100;

LRESULT CALLBACK migrate_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The settings dialog's Change… button. False when the picker was
// cancelled and nothing happened; otherwise the settings dialog shows the
// storage folder now configured.
bool migrate_storage(app::AppState& state);

// Everything after the picker, for a folder already chosen.
void migrate_to(app::AppState& state, const std::filesystem::path& folder);

}  // namespace ui::migration_dlg
