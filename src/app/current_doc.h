#pragma once
// The current document: saving it, opening another, the start document, the
// window title, and reloading or switching the storage folder. Failures go
// to the pending error of the AppState; nothing here shows UI.

#include <filesystem>

#include "app/app_state.h"
#include "app/error_slots.h"
#include "app/notes_context.h"
#include "app/scroll_line.h"
#include "editor/editor_state.h"
#include "storage/doc_id.h"
#include "storage/tidy/tidy.h"

namespace app {

// Saves the open document when it is dirty (an emptied diary day loses its
// file and metadata) and records a history snapshot.
void save_document(NotesContext& notes, editor::EditorState& editor, ErrorSlots& errors);
// Saves the current document and its scroll line, then makes `id` current.
// After a failed save the current document stays, with its edits.
void open_document(AppState& state, const storage::DocId& id);
// Today's diary day, or the help memo when the diary is hidden.
void open_start_document(AppState& state);
void open_document_and_focus(AppState& state, const storage::DocId& id);
void open_start_document_and_focus(AppState& state);
void update_window_title(AppState& state);
// After the open topic got a new name or place: binds the editor to its file again.
void refresh_open_topic(AppState& state);
// Saves, then sends images the document no longer references to the Recycle Bin.
void recycle_unreferenced_images(NotesContext& notes, editor::EditorState& editor, ErrorSlots& errors);
// True when the folder was loaded. A settings save that failed on the way
// leaves its pending error, yet the folder stays in use.
[[nodiscard]] bool switch_storage_dir(AppState& state, const std::filesystem::path& folder);
// The tidy pass of a storage folder being loaded, its summary line on
// standard error when it changed anything.
// Gives what the pass listed, for the tree state.
[[nodiscard]] storage::StorageListing tidy_and_report(const storage::Storage& opened);
// "Failed to open the document: {}" as the pending error.
void report_open_failure(ErrorSlots& errors, const base::Error& error);
// True when the folder was loaded; on failure nothing changes but the
// pending error.
bool reload_storage(AppState& state);

}  // namespace app
