/*
 * Builds the application record from what start-up has read. use_storage points all four storage
 * handles of the notes at one opened storage, and doc_stores hands the three document stores on as
 * one value.
 */
#include "app/app_state.h"

#include <utility>

#include "platform/window.h"

namespace app {

void use_storage(NotesContext& notes, const storage::Storage& opened) {
    notes.storage = opened;
    notes.diary_store = opened;
    notes.topics_store = opened;
    notes.memos_store = opened;
}

storage::DocStores doc_stores(const NotesContext& notes) {
    return {notes.diary_store, notes.topics_store, notes.memos_store};
}

AppState* new_app_state(HWND window, storage::Settings settings, const storage::Storage& opened,
                        history::SnapshotIndex history) {
    auto* state = new AppState();
    state->view.hwnd = window;
    state->editor.last_modified = editor::Clock::now();
    state->notes.settings = std::move(settings);
    use_storage(state->notes, opened);
    state->notes.history = std::move(history);
    // Font size and family come from the record, since the settings argument was moved from above.
    state->view.fonts = editor::build_font_set(platform::window_dpi(window), state->notes.settings.font_size,
                                               state->notes.settings.font_family);
    return state;
}

}  // namespace app
