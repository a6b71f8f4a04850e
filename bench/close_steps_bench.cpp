// The steps of closing the main window one by one, in the order the program
// runs them, after a start-up like the program's on the storage and
// application-data folders VELLORAN_HOME and VELLORAN_APPDATA name, with
// one typed character not yet saved: where the time of closing goes.
// close_bench.py runs it after its timed runs.
// Run: build/wine/wine-run.sh build/bench/close_steps_bench.exe

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/current_doc.h"
#include "app/start.h"
#include "editor/editor_state.h"
#include "storage/tidy/tidy.h"
#include "support/messages.h"
#include "support/scratch_app.h"
#include "support/steps.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace {

bench::StepTimer timer;

void step(const char* what) { bench::print_step(timer, what); }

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
    app::AppState* state = bench::start_program(app::open_variable());
    if (state == nullptr) return 1;
    HWND window = state->view.hwnd;
    // The timers too: the close comes after whatever they had queued.
    bench::pump(bench::Timers::dispatch);
    editor::insert_text(state->editor, "x");

    timer.last = bench::Clock::now();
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
