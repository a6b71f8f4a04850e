#pragma once
// The topic menu's "Export HTML": the save dialog, the export of the topic
// with all its subtopics, the atomic write and the result dialog.

#include <windows.h>

#include <filesystem>

#include "app/app_state.h"
#include "storage/topic_path.h"

namespace ui {

inline constexpr wchar_t kExportResultClass[] = L"VelloranDlgExport";

void export_topic_html(app::AppState& state, const storage::TopicPath& path);

// The result dialog: true when Open was chosen.
[[nodiscard]] bool export_result_dialog(std::uint32_t dpi, HWND owner, const std::filesystem::path& file);
LRESULT CALLBACK export_result_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Starts the file manager on the file without waiting; a failure is ignored.
void explorer_command(const std::filesystem::path& file);

}  // namespace ui
