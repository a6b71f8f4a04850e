/*
 * Drives the modal snapshot dialog, from looking up a document's history to previewing and
 * restoring one version. show_history_dialog prepares the record, builds the window and runs the
 * modal loop, so the record lives on its stack and outlasts the window. A change of the list
 * selection loads a body into `loaded`, and restore_snapshot works from that alone, never from the
 * text in the preview control. The rows are read once at preparation, so each preview looks its
 * entry up again in the current index.
 */
#include "ui/history_dlg/history_dlg.h"

#include "base/utf8.h"
#include "history/log_format.h"
#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "platform/dialog/controls.h"
#include "platform/line_ends.h"
#include "platform/window.h"
#include "storage/documents.h"
#include "storage/meta/meta.h"
#include "ui/history_dlg/restore.h"

namespace ui::history_dlg {

namespace dlg = platform::dialog;
using i18n::TextId;

namespace {

// Unscaled sizes; add_controls passes them through px, while open_dialog is given the width and
// height as they are.
constexpr float kWidth = 860;
constexpr float kHeight = 560;
constexpr float kMargin = 12;
constexpr float kRowHeight = 22;
constexpr float kButtonHeight = 28;

HistoryDialog* record_of(HWND dialog) { return static_cast<HistoryDialog*>(dlg::frame_of(dialog)); }

std::uint32_t main_dpi(const HistoryDialog& rec) { return rec.app->view.fonts.dpi; }
HWND main_window(const HistoryDialog& rec) { return rec.app->view.hwnd; }

// Only the window goes away. The record belongs to the caller and stays valid, which
// restore_snapshot relies on when it shows its notice afterwards.
void close_history_dialog(HistoryDialog& rec) {
    ShowWindow(rec.hwnd, SW_HIDE);
    DestroyWindow(rec.hwnd);
}

// A multiline edit control breaks lines only at CRLF, so the text is converted for display. The
// body kept in `loaded` stays unconverted and is what a restore writes.
void set_preview(HistoryDialog& rec, std::string_view text) {
    dlg::set_edit_text(dlg::control(rec.hwnd, kPreviewId), platform::with_crlf_line_ends(text));
}

void add_controls(HistoryDialog& rec) {
    const int m = rec.px(kMargin);
    const int rh = rec.px(kRowHeight);
    const int bh = rec.px(kButtonHeight);
    // Unscaled, the list starts at 12 + 2 * 22 + 8 = 64 and ends at 504, and the buttons start at
    // 560 - 12 - 28 = 520. A change to the list height or the margins has to keep that gap.
    const int top = m + 2 * rh + rec.px(8);
    const int bottom = rec.px(kHeight) - m - bh;
    const std::string file =
        i18n::i18n_format(i18n::text(TextId::FileLabel), {base::utf8::from_path(rec.path)});
    const std::string count =
        i18n::i18n_format(i18n::text(TextId::SnapshotCount),
                          {rec.rows.size(), static_cast<std::size_t>(history::kMaxSnapshotsPerKey)});
    dlg::add_control(rec, L"STATIC", file, SS_NOPREFIX, 0, kFileLabelId, m, m, rec.px(820), rh, false);
    dlg::add_control(rec, L"STATIC", count, SS_NOPREFIX, 0, kCountLabelId, m, m + rh + rec.px(2), rec.px(300),
                     rh, false);
    dlg::add_control(rec, L"LISTBOX", "",
                     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                     WS_EX_CLIENTEDGE, kListId, m, top, rec.px(240), rec.px(440), true);
    dlg::add_control(rec, L"EDIT", "",
                     ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN | WS_TABSTOP | WS_VSCROLL,
                     WS_EX_CLIENTEDGE, kPreviewId, m + rec.px(250), top, rec.px(590), rec.px(440), true);
    dlg::add_control(rec, L"BUTTON", i18n::text(TextId::RestoreSnapshotButton), WS_TABSTOP, 0, kRestoreId, m,
                     bottom, rec.px(150), bh, true);
    dlg::add_control(rec, L"BUTTON", i18n::text(TextId::Close), BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kCloseId,
                     rec.px(kWidth) - m - rec.px(96), bottom, rec.px(96), bh, true);
}

}  // namespace

// The path is resolved first, so a document without a file leaves the record untouched. The key
// must be made from the same storage root and path as the log's entries, because snapshot_rows
// compares keys exactly.
bool prepare_history_dialog(HistoryDialog& rec, app::AppState& app, const storage::DocId& doc) {
    const auto path = storage::doc_path(app::doc_stores(app.notes), doc);
    if (!path) return false;
    rec.app = &app;
    rec.doc = doc;
    rec.path = *path;
    rec.key = storage::meta::meta_key(app.notes.storage.root, *path);
    rec.rows = snapshot_rows(app.notes.history, rec.key);
    rec.loaded.reset();
    return true;
}

bool build_history_dialog(HistoryDialog& rec) {
    (void)platform::register_window_class(kHistoryDialogClass, history_dialog_proc);
    if (!dlg::open_dialog(rec, kHistoryDialogClass, i18n::text(TextId::HistoryTitle), kWidth, kHeight,
                          main_dpi(rec), main_window(rec), history_dialog_keys))
        return false;
    // history_dialog_keys dereferences its context without a check, so this has to be set before
    // the modal loop can deliver a key.
    rec.key_context = &rec;
    add_controls(rec);
    HWND list = dlg::control(rec.hwnd, kListId);
    for (const SnapshotRow& row : rec.rows) dlg::list_add(list, row_text(row));
    if (rec.rows.empty()) {
        set_preview(rec, i18n::text(TextId::NoSnapshots));
    } else {
        // Selecting a list box row from code sends no LBN_SELCHANGE, so the first preview is
        // loaded by hand. The rows are newest first, which makes row 0 the latest snapshot.
        dlg::list_set_selection(list, 0);
        show_snapshot_preview(rec, 0);
    }
    dlg::enable_control(dlg::control(rec.hwnd, kRestoreId), !rec.rows.empty());
    return true;
}

// Runs the dialog from start to end. Without a file the user gets an error box owned by the main
// window; if the window cannot be made, the function returns silently. The record must stay alive
// until run_modal returns, since the window procedure and the key handler both point to it.
void show_history_dialog(app::AppState& app, const storage::DocId& doc) {
    HistoryDialog rec;
    if (!prepare_history_dialog(rec, app, doc)) {
        rec.boxes.message(app.view.fonts.dpi, app.view.hwnd, i18n::text(TextId::Error),
                          err_history_unavailable().text());
        return;
    }
    if (!build_history_dialog(rec)) return;
    dlg::show_dialog(rec.hwnd, kListId);
    dlg::run_modal(app.view.hwnd, rec.hwnd);
}

LRESULT CALLBACK history_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT out = 0;
    if (dlg::handle_common_message(dialog, message, wparam, lparam, out)) return out;
    HistoryDialog* rec = record_of(dialog);
    // Messages can arrive while no record is attached to the window; they get the default
    // handling.
    if (rec == nullptr) return DefWindowProcW(dialog, message, wparam, lparam);
    if (message == WM_CLOSE) {
        close_history_dialog(*rec);
        return 0;
    }
    if (message == WM_COMMAND) {
        switch (LOWORD(wparam)) {
            case kCloseId:
                close_history_dialog(*rec);
                break;
            case kRestoreId:
                restore_snapshot(*rec);
                break;
            case kListId:
                if (HIWORD(wparam) == LBN_SELCHANGE) {
                    const int s = selected_snapshot_row(dialog);
                    // The selection is negative when no row is selected, and converting that to
                    // size_t would turn it into a huge index.
                    if (s >= 0) show_snapshot_preview(*rec, static_cast<std::size_t>(s));
                }
                break;
            default:
                break;
        }
        return 0;
    }
    return DefWindowProcW(dialog, message, wparam, lparam);
}

// Enter goes to the restore whichever control has the focus, unless cycle_focus_key has taken the
// key. With nothing loaded it has no effect.
void history_dialog_keys(void* context, dlg::DialogKey key) {
    auto& rec = *static_cast<HistoryDialog*>(context);
    if (dlg::cycle_focus_key(&rec, key)) return;
    if (key == dlg::DialogKey::Escape) close_history_dialog(rec);
    if (key == dlg::DialogKey::Enter) restore_snapshot(rec);
}

// Loads a row's body and makes it the one Restore will write. The index may have changed since the
// rows were read, so row_entry finds the entry again instead of trusting the stored position. A
// row out of range changes nothing, whereas a snapshot that is gone or unreadable clears both the
// preview and `loaded`, so the previous row's body cannot be restored by mistake.
void show_snapshot_preview(HistoryDialog& rec, std::size_t row) {
    if (row >= rec.rows.size()) return;
    const history::SnapshotIndex& index = rec.app->notes.history;
    const auto entry = row_entry(index, rec.key, rec.rows[row]);
    if (entry) {
        const history::SnapshotEntry& e = index.entries[*entry];
        auto body = history::read_snapshot_body(history::snapshot_log_path(index.dir), e.offset, e.body_len);
        if (body) {
            set_preview(rec, *body);
            // Comes after set_preview because it moves the body out. Row and text are stored
            // together, so the time in the question belongs to the text that gets written.
            rec.loaded.emplace(row, std::move(body).value());
            dlg::enable_control(dlg::control(rec.hwnd, kRestoreId), true);
            return;
        }
    }
    // An unreadable body is not worth a box: the empty preview says it, and
    // Restore does nothing until a readable one is shown.
    set_preview(rec, "");
    rec.loaded.reset();
}

int selected_snapshot_row(HWND dialog) { return dlg::list_selection(dlg::control(dialog, kListId)); }

// Asks, restores, and closes only on success; after a refusal or an error the dialog stays open
// with the same preview. The final notice appears after the dialog is gone and is owned by the
// main window.
void restore_snapshot(HistoryDialog& rec) {
    if (!rec.loaded) return;
    const std::string label = snapshot_time_label(rec.rows[rec.loaded->first].time);
    const std::string question =
        i18n::i18n_format(i18n::text(TextId::RestoreConfirm), {base::utf8::from_path(rec.path), label});
    if (!rec.boxes.confirm(main_dpi(rec), main_window(rec), i18n::text(TextId::RestoreSnapshotTitle),
                           question, i18n::text(TextId::Restore)))
        return;
    app::AppState& app = *rec.app;
    const base::Status restored =
        restore_document(app.notes, app.editor, app.errors, rec.doc, rec.loaded->second);
    if (!restored) {
        rec.boxes.message(main_dpi(rec), main_window(rec), i18n::text(TextId::Error),
                          i18n::i18n_format(i18n::text(TextId::RestoreFailed), {restored.error().text()}));
        return;
    }
    close_history_dialog(rec);
    rec.boxes.message(main_dpi(rec), main_window(rec), i18n::text(TextId::Notice),
                      i18n::i18n_format(i18n::text(TextId::RestoredNotice), {label}));
}

}  // namespace ui::history_dlg
