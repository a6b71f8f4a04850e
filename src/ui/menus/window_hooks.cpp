/*
 * Binds the document commands' hooks to the application state, so that each hook acts on the
 * window, notes and editor as they are when it is called. The two saving hooks judge success by
 * the editor's dirty flag, and the opening hooks end by showing any pending error.
 */
#include "ui/menus/window_hooks.h"

#include "app/current_doc.h"
#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "sys/recycle_bin.h"
#include "ui/main_window.h"
#include "ui/repaint.h"

namespace ui::menus {

namespace {

// A save that leaves the open document dirty failed; its error is shown now.
bool saved(app::AppState& state) {
    // Dirty text counts as unsaved only while a document is open: once a drop hook has reset
    // `open_doc`, a dirty flag left set is no failure.
    if (state.editor.dirty && state.notes.open_doc) {
        show_pending_error(state);
        return false;
    }
    return true;
}

}  // namespace

// The hooks hold `state` by reference, apart from `recycle`, which captures nothing, so `state`
// must outlive the returned object and its copies.
CommandHooks window_hooks(app::AppState& state) {
    CommandHooks h;
    h.confirm = [&state](std::string_view title, std::string_view question, std::string_view button) {
        return platform::dialog::confirm_dialog(state.view.fonts.dpi, state.view.hwnd, title, question,
                                                button);
    };
    h.input = [&state](std::string_view title, std::string_view prompt, std::string_view initial) {
        return platform::dialog::input_dialog(state.view.fonts.dpi, state.view.hwnd, title, prompt, initial);
    };
    h.show_error = [&state](std::string_view text) {
        platform::dialog::message_dialog(state.view.fonts.dpi, state.view.hwnd,
                                         i18n::text(i18n::TextId::Error), text);
    };
    h.save_and_recycle = [&state] {
        app::recycle_unreferenced_images(state.notes, state.editor, state.errors);
        return saved(state);
    };
    h.save = [&state] {
        app::save_document(state.notes, state.editor, state.errors);
        return saved(state);
    };
    h.snapshot = [&state](const std::filesystem::path& file) {
        history::snapshot_file(state.notes.history, state.notes.storage.root, file);
    };
    // The call's result is negated: a value that tests true is its failure, while the hook gives
    // true for success.
    h.recycle = [](const std::filesystem::path& path) { return !sys::move_to_recycle_bin(path); };
    h.open = [&state](const storage::DocId& id) {
        app::open_document_and_focus(state, id);
        show_pending_error(state);
    };
    h.drop_and_open = [&state](const storage::DocId& id) {
        // The reset must come first, so that the open call finds no current document in the state.
        // `open` above leaves it in place.
        state.notes.open_doc.reset();
        app::open_document_and_focus(state, id);
        show_pending_error(state);
    };
    h.drop_and_open_start = [&state] {
        state.notes.open_doc.reset();
        app::open_start_document_and_focus(state);
        show_pending_error(state);
    };
    h.refresh_open_topic = [&state] { app::refresh_open_topic(state); };
    h.repaint = [&state] { ui::repaint(state.view); };
    return h;
}

storage::DocStores doc_stores(const app::AppState& state) {
    return {state.notes.diary_store, state.notes.topics_store, state.notes.memos_store};
}

// Gives a copy of the id, which stays valid after a hook resets or replaces the open document.
std::optional<storage::DocId> open_doc_id(const app::AppState& state) {
    if (!state.notes.open_doc) return std::nullopt;
    return state.notes.open_doc->id;
}

}  // namespace ui::menus
