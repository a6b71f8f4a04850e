#include "ui/menus/window_hooks.h"

#include "app/current_doc.h"
#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "storage/assets/recycle_bin.h"
#include "ui/main_window.h"

namespace ui::menus {

namespace {

// A save that leaves the open document dirty failed; its error is shown now.
bool saved(app::AppState& state) {
    if (state.editor.dirty && state.open_doc) {
        show_pending_error(state);
        return false;
    }
    return true;
}

void repaint(app::AppState& state) {
    state.needs_invalidate = true;
    if (state.hwnd != nullptr) InvalidateRect(state.hwnd, nullptr, FALSE);
}

}  // namespace

CommandHooks window_hooks(app::AppState& state) {
    CommandHooks h;
    h.confirm = [&state](std::string_view title, std::string_view question, std::string_view button) {
        return platform::dialog::confirm_dialog(state.fonts.dpi, state.hwnd, title, question, button);
    };
    h.input = [&state](std::string_view title, std::string_view prompt, std::string_view initial) {
        return platform::dialog::input_dialog(state.fonts.dpi, state.hwnd, title, prompt, initial);
    };
    h.show_error = [&state](std::string_view text) {
        platform::dialog::message_dialog(state.fonts.dpi, state.hwnd, i18n::text(i18n::TextId::Error), text);
    };
    h.save_and_recycle = [&state] {
        app::recycle_unreferenced_images(state);
        return saved(state);
    };
    h.save = [&state] {
        app::save_document(state);
        return saved(state);
    };
    h.snapshot = [&state](const std::filesystem::path& file) {
        history::snapshot_file(state.history, state.storage.root, file);
    };
    h.recycle = [](const std::filesystem::path& path) { return storage::move_to_recycle_bin(path); };
    h.open = [&state](const storage::DocId& id) {
        app::open_document_and_focus(state, id);
        show_pending_error(state);
    };
    h.drop_and_open = [&state](const storage::DocId& id) {
        state.open_doc.reset();
        app::open_document_and_focus(state, id);
        show_pending_error(state);
    };
    h.drop_and_open_start = [&state] {
        state.open_doc.reset();
        app::open_start_document_and_focus(state);
        show_pending_error(state);
    };
    h.refresh_open_topic = [&state] { app::refresh_open_topic(state); };
    h.repaint = [&state] { repaint(state); };
    return h;
}

DocStores doc_stores(const app::AppState& state) {
    return {&state.diary_store, &state.topics_store, &state.memos_store};
}

std::optional<storage::DocId> open_doc_id(const app::AppState& state) {
    if (!state.open_doc) return std::nullopt;
    return state.open_doc->id;
}

}  // namespace ui::menus
