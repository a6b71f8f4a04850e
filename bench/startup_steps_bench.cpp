// The steps of the program's start-up one by one, in the order its entry
// runs them, on the storage and application-data folders VELLORAN_HOME and
// VELLORAN_APPDATA name: where the time to the first frame goes.
// startup_bench.py runs it on its own folder after the timed runs.
// Run: build/wine/wine-run.sh build/bench/startup_steps_bench.exe

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/start.h"
#include "storage/meta/meta.h"
#include "storage/os_files.h"
#include "storage/settings.h"
#include "storage/tidy/tidy.h"

namespace fs = std::filesystem;
using BenchClock = std::chrono::steady_clock;

namespace {

BenchClock::time_point last = BenchClock::now();

void step(const char* what) {
    const auto now = BenchClock::now();
    std::printf("step %-50s %9.1f ms\n", what, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
}

// Every folder below `folder` listed once, as a walk of the tree costs.
void walk(const fs::path& folder, std::size_t& folders, std::size_t& entries) {
    std::vector<storage::os::DirEntry> listed;
    if (!storage::os::list_folder(folder, listed)) return;
    ++folders;
    entries += listed.size();
    for (const auto& e : listed) {
        if (e.is_folder && !e.is_reparse_point) walk(folder / e.name, folders, entries);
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
    std::vector<storage::meta::LegacyMeta> found;
    for (const wchar_t* section : {L"diary", L"topics", L"memos"}) {
        storage::meta::collect_legacy_meta(root / section, found);
    }
    step("  tidy: legacy metadata walk (every section)");
    (void)storage::meta::rename_legacy_closed(*opened, root / L"topics");
    step("  tidy: legacy closed folders walk (topics)");
    const fs::path diary = root / L"diary";
    std::uint64_t moved = storage::tidy_diary_folder(*opened, diary, diary);
    for (const fs::path& year : storage::year_dirs(diary))
        moved += storage::tidy_diary_folder(*opened, year, diary);
    step("  tidy: diary days outside their month");
    moved += storage::tidy_closed_topics(*opened, root / L"topics" / L"Closed");
    step("  tidy: closed topics not filed by quarter");
    std::size_t folders = 0;
    std::size_t entries = 0;
    walk(root, folders, entries);
    step("  for comparison: one bare listing of every folder");
    const storage::TidyCounts counts = storage::tidy_storage(*opened);
    step("  tidy_storage, as the program runs it");

    app::AppState* state = app::build_app_state(window);
    step("build_app_state (settings, index, storage, tidy, fonts)");
    app::open_start_documents(*state, std::nullopt);
    step("open_start_documents (tree state, start document)");
    app::show_main_window(*state);
    step("show_main_window (with the first paint)");

    std::printf("folders %zu, entries %zu; moved by the parts %llu, tidied by the pass: %s\n", folders,
                entries, static_cast<unsigned long long>(moved),
                storage::tidied_anything(counts) ? "yes" : "nothing");
    std::fflush(nullptr);
    std::_Exit(0);
}
