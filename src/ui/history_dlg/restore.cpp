/*
 * Replaces a document's file with a snapshot body while keeping the editor in step with it. The
 * order matters: unsaved edits are saved first, then the file is replaced, and only after that
 * succeeds is the text loaded into the editor. A failure at any step returns its error and skips
 * the reload.
 */
#include "ui/history_dlg/restore.h"

#include <string>

#include "app/current_doc.h"
#include "history/restore.h"
#include "i18n/texts.h"
#include "storage/documents.h"
#include "storage/storage.h"

namespace ui::history_dlg {

base::Error err_history_unavailable() {
    return base::make_error(std::string(i18n::text(i18n::TextId::HistoryUnavailable)));
}

base::Status restore_document(app::NotesContext& notes, editor::EditorState& editor, app::ErrorSlots& errors,
                              const storage::DocId& doc, std::string_view body) {
    const bool open = notes.open_doc && notes.open_doc->id == doc;
    if (open) {
        app::save_document(notes, editor, errors);
        // Writing over the file now would throw away the edits the save could not keep.
        if (editor.dirty) {
            // The error is moved out of the pending slot, so the caller reports it and it is not
            // shown a second time.
            std::string text = errors.pending_error.value_or(std::string());
            errors.pending_error.reset();
            return base::make_error(std::move(text));
        }
    }
    const auto path = storage::doc_path(app::doc_stores(notes), doc);
    if (!path) return err_history_unavailable();
    if (auto restored = history::restore_snapshot_file(notes.history, notes.storage.root, *path, body,
                                                       base::datetime::now().seconds);
        !restored)
        return restored;
    if (open) {
        editor::load_text(editor, std::string(body));
        // Read after the replacement, so the remembered time is that of the restored file.
        notes.open_doc->disk_time = storage::file_write_time(*path);
    }
    return {};
}

}  // namespace ui::history_dlg
