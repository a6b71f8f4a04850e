#include "app/app_state.h"

#include <utility>

#include "platform/window.h"

namespace app {

void use_storage(AppState& state, const storage::Storage& opened) {
    state.storage = opened;
    state.diary_store = opened;
    state.topics_store = opened;
    state.memos_store = opened;
}

storage::DocStores doc_stores(const AppState& state) {
    return {state.diary_store, state.topics_store, state.memos_store};
}

AppState* new_app_state(HWND window, storage::Settings settings, const storage::Storage& opened,
                        history::SnapshotIndex history) {
    auto* state = new AppState();
    state->hwnd = window;
    state->editor.last_modified = editor::Clock::now();
    state->settings = std::move(settings);
    use_storage(*state, opened);
    state->history = std::move(history);
    state->fonts = editor::build_font_set(platform::window_dpi(window), state->settings.font_size,
                                          state->settings.font_family);
    return state;
}

}  // namespace app
