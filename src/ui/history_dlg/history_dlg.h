#pragma once
// The modal history dialog of one diary day, topic or memo: its snapshots
// newest first, the text of the selected one, and Restore.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "platform/dialog/boxes.h"
#include "platform/dialog/kit.h"
#include "storage/doc_id.h"
#include "ui/history_dlg/rows.h"

namespace ui::history_dlg {

inline constexpr wchar_t kHistoryDialogClass[] = L"VelloranDlgHistory";

inline constexpr int kFileLabelId = 101;
inline constexpr int kCountLabelId = 102;
inline constexpr int kListId = 110;
inline constexpr int kPreviewId = 111;
inline constexpr int kRestoreId = 120;
inline constexpr int kCloseId = 121;

// The boxes the dialog asks and tells through; tests put their own here.
struct HistoryBoxes {
    bool (*confirm)(std::uint32_t dpi, HWND owner, std::string_view title, std::string_view question,
                    std::string_view confirm_caption) = &platform::dialog::confirm_dialog;
    void (*message)(std::uint32_t dpi, HWND owner, std::string_view title,
                    std::string_view text) = &platform::dialog::message_dialog;
};

struct HistoryDialog : platform::dialog::DialogFrame {
    app::AppState* app = nullptr;
    storage::DocId doc;
    std::filesystem::path path;
    std::string key;  // the document's key in the snapshot log
    std::vector<SnapshotRow> rows;
    // The previewed row, which is the one selected in the list, and its body.
    std::optional<std::pair<std::size_t, std::string>> loaded;
    HistoryBoxes boxes;
};

// Shows the dialog for `doc` and returns when it closes. A document without
// a file gets an error box instead.
void show_history_dialog(app::AppState& app, const storage::DocId& doc);

// The steps of show_history_dialog before its modal loop, for tests:
// the document's file and rows (false, with nothing shown, when there is no
// file), then the hidden window with its controls, list and first preview
// (false when the window cannot be made).
[[nodiscard]] bool prepare_history_dialog(HistoryDialog& rec, app::AppState& app, const storage::DocId& doc);
[[nodiscard]] bool build_history_dialog(HistoryDialog& rec);

LRESULT CALLBACK history_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void history_dialog_keys(void* context, platform::dialog::DialogKey key);
void show_snapshot_preview(HistoryDialog& rec, std::size_t row);
// The list's selection; negative when nothing is selected.
[[nodiscard]] int selected_snapshot_row(HWND dialog);
// Asks, then writes the previewed body over the document's file.
void restore_snapshot(HistoryDialog& rec);

}  // namespace ui::history_dlg
