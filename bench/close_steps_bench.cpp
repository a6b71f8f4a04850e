// The steps of closing the main window one by one, in the order the program
// runs them, after a start-up like the program's on the storage and
// application-data folders VELLORAN_HOME and VELLORAN_APPDATA name, with
// one typed character not yet saved: where the time of closing goes.
// close_bench.py runs it after its timed runs.
// Run: build/wine/wine-run.sh build/bench/close_steps_bench.exe

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/current_doc.h"
#include "app/start.h"
#include "editor/editor_state.h"
#include "storage/tidy/tidy.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using BenchClock = std::chrono::steady_clock;

namespace {

BenchClock::time_point last;

void step(const char* what) {
    const auto now = BenchClock::now();
    std::printf("step %-50s %9.1f ms\n", what, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Every folder below `folder` listed once, as the clean-up's walk lists them.
void walk(const fs::path& folder, std::size_t& folders) {
    auto listed = sys::list_folder(folder);
    if (!listed) return;
    ++folders;
    for (const auto& e : *listed) {
        if (e.folder && !e.link && e.name.native() != L"assets") walk(e.path, folders);
    }
}

}  // namespace

int main() {
    app::prepare_process();
    HWND window = app::create_main_window(GetModuleHandleW(nullptr));
    if (window == nullptr) return 1;
    app::AppState* state = app::build_app_state(window);
    app::open_start_documents(*state, app::open_variable());
    state->errors.pending_error.reset();  // a box would wait for a click
    app::show_main_window(*state);
    pump();
    editor::insert_text(state->editor, "x");

    last = BenchClock::now();
    app::save_document(state->notes, state->editor, state->errors);
    step("save_document (one typed character)");
    app::remember_scroll_line(state->notes, state->editor);
    step("remember_scroll_line");
    const storage::Storage& diary = state->notes.diary_store;
    std::uint64_t removed = 0;
    storage::remove_empty_diaries(diary, diary.root / L"diary", removed);
    step("remove_empty_diaries");
    std::size_t folders = 0;
    walk(diary.root / L"diary", folders);
    step("  for comparison: one bare listing of the diary");
    // The window procedure's WM_CLOSE runs the steps above, then this.
    DestroyWindow(window);
    step("DestroyWindow");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    step("the message loop to WM_QUIT");
    app::recycle_unreferenced_images(state->notes, state->editor, state->errors);
    step("recycle_unreferenced_images");
    std::printf("diary folders %zu, empty days removed %llu\n", folders,
                static_cast<unsigned long long>(removed));
    std::fflush(nullptr);
    std::_Exit(0);
}
