// Velloran's entry: prepares the process, opens the storage folder and the
// start document, shows the main window and runs the message loop.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/app_state.h"
#include "app/current_doc.h"
#include "app/panic_log.h"
#include "app/shortcut/refresh.h"
#include "app/start.h"
#include "app/start_action.h"
#include "platform/window.h"
#include "ui/main_window.h"
#include "ui/repaint.h"
#include "ui/storage_dlg/resolve.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    app::prepare_process();
    HWND window = app::create_main_window(instance);
    if (window == nullptr) return 0;
    app::install_panic_hooks();
    app::shortcut::start_shortcut_worker();

    app::AppState* state = app::build_app_state(window);
    app::open_start_documents(*state, app::open_variable());
    app::show_main_window(*state);
    // The exchange empties the stored problem while handing it over, so code that looks at the
    // state later does not find it a second time.
    if (auto problem = std::exchange(state->errors.storage_problem, std::nullopt)) {
        if (ui::storage_dlg::resolve_storage_problem(*state, std::move(*problem)) ==
            ui::storage_dlg::ProblemOutcome::Quit) {
            // `DestroyWindow` sends its messages before it returns, so the state has to outlive
            // this call and is deleted after it.
            DestroyWindow(window);
            delete state;
            return 0;
        }
    }

    ui::show_pending_error(*state);
    state->view.editor_focused = true;
    ui::repaint(state->view);
    ui::update_timers(*state);
    app::run_start_action(*state, app::parse_start_action(app::action_variable()));

    const int code = platform::run_message_loop();
    // Runs once the message loop has ended and still uses the state, which is not deleted on this
    // path.
    app::recycle_unreferenced_images(state->notes, state->editor, state->errors);
    // `_Exit` need not flush stdio buffers and runs no destructors or exit handlers, so pending
    // output is written here.
    std::fflush(nullptr);
    std::_Exit(code);
}
