// The steps of the program's start-up one by one, in the order its entry
// runs them, on the storage and application-data folders VELLORAN_HOME and
// VELLORAN_APPDATA name: where the time to the first frame goes.
// startup_bench.py runs it on its own folder after the timed runs.
// Run: build/wine/wine-run.sh build/bench/startup_steps_bench.exe

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/start.h"
#include "storage/settings.h"
#include "storage/tidy/tidy.h"
#include "support/steps.h"
#include "sys/faults.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace {

// Made before main runs: the first step holds the time up to main too.
bench::StepTimer timer;

void step(const char* what) { bench::print_step(timer, what); }

// Every folder below `folder` listed once, as a walk of the tree costs.
void walk(const fs::path& folder, std::size_t& folders, std::size_t& entries) {
    auto listed = sys::list_folder(folder);
    if (!listed) return;
    ++folders;
    entries += listed->size();
    for (const auto& e : *listed) {
        if (e.folder && !e.link) walk(e.path, folders, entries);
    }
}

}  // namespace

int main() {
    app::prepare_process();
    step("common controls and COM");
    HWND window = app::create_main_window(GetModuleHandleW(nullptr));
    if (window == nullptr) return 1;
    step("window classes and CreateWindowExW");

    // The tidy pass in its parts first, on the folder start-up will open.
    const storage::LoadedSettings loaded = storage::load_settings();
    auto opened = storage::open_storage(loaded.settings.storage_dir);
    if (!opened) {
        std::fprintf(stderr, "cannot open the storage folder: %s\n", opened.error().text().c_str());
        return 1;
    }
    step("  open_storage");
    const fs::path root = opened->root;
    std::size_t folders = 0;
    std::size_t entries = 0;
    walk(root, folders, entries);
    step("  for comparison: one bare listing of every folder");
    sys::faults::disarm();
    const storage::TidyCounts counts = storage::tidy_storage(*opened);
    const std::uint64_t tidy_listings = sys::faults::calls(sys::faults::Op::list);
    step("  tidy_storage, as the program runs it");

    sys::faults::disarm();
    app::AppState* state = app::build_app_state(window);
    const std::uint64_t build_listings = sys::faults::calls(sys::faults::Op::list);
    step("build_app_state (settings, index, storage, tidy, fonts)");
    sys::faults::disarm();
    app::open_start_documents(*state, std::nullopt);
    const std::uint64_t start_listings = sys::faults::calls(sys::faults::Op::list);
    step("open_start_documents (tree state, start document)");
    sys::faults::disarm();
    app::show_main_window(*state);
    const std::uint64_t show_listings = sys::faults::calls(sys::faults::Op::list);
    step("show_main_window (with the first paint)");

    std::printf(
        "folders %zu, entries %zu; folders listed by the tidy pass %llu; in build_app_state %llu, "
        "open_start_documents %llu, show_main_window %llu; tidied: %s\n",
        folders, entries, static_cast<unsigned long long>(tidy_listings),
        static_cast<unsigned long long>(build_listings), static_cast<unsigned long long>(start_listings),
        static_cast<unsigned long long>(show_listings), storage::tidied_anything(counts) ? "yes" : "nothing");
    std::fflush(nullptr);
    std::_Exit(0);
}
