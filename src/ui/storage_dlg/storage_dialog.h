#pragma once
// The storage-problem dialog: the problem text and its three ways out
// (choose another folder, use the default folder, quit).

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "platform/dialog/kit.h"

namespace ui::storage_dlg {

inline constexpr wchar_t kStorageDialogClass[] = L"VelloranDlgStorage";

LRESULT CALLBACK storage_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void storage_dialog_keys(void* record, platform::dialog::DialogKey key);

[[nodiscard]] base::Status register_storage_dialog_class(HICON icon);

// One modal dialog over the main window, sized for `main_dpi` (the fonts'
// DPI). Gives 110 (choose another folder), 111 (the default folder) or 2
// (Quit, Esc, the close box), or the error when the window cannot be made.
[[nodiscard]] base::Result<platform::dialog::DialogResult> show_storage_dialog(HWND main_window,
                                                                               std::uint32_t main_dpi,
                                                                               std::string_view text);

}  // namespace ui::storage_dlg
