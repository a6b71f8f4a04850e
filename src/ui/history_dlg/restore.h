#pragma once
// The restore of a snapshot over a document, without the dialog: the open
// document is saved first, the file is replaced through the history's
// restore, and an open document takes the restored text.

#include <string_view>

#include "app/error_slots.h"
#include "app/notes_context.h"
#include "base/error.h"
#include "editor/editor_state.h"
#include "storage/doc_id.h"

namespace ui::history_dlg {

// "Cannot locate that file, so its history is unavailable."
[[nodiscard]] base::Error err_history_unavailable();

// When `doc` is open it is saved first; a save that fails stops the restore
// with the save's error, which then no longer waits as the pending error.
// On success an open document shows `body` with a fresh undo history and
// remembers the file's new write time; a document that is not open leaves
// the editor alone.
[[nodiscard]] base::Status restore_document(app::NotesContext& notes, editor::EditorState& editor,
                                            app::ErrorSlots& errors, const storage::DocId& doc,
                                            std::string_view body);

}  // namespace ui::history_dlg
