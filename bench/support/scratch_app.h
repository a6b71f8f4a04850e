#pragma once
// The program started as its entry starts it, on a storage folder and an
// application-data folder of the benchmark's own under the temporary folder.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/current_doc.h"
#include "app/start.h"
#include "storage/memos.h"
#include "support/sample_note.h"
#include "support/temp_folder.h"
#include "support/timing.h"

namespace bench {

struct ScratchFolders {
    std::filesystem::path root;
    std::filesystem::path home;     // the notes, with an empty memos folder
    std::filesystem::path appdata;  // settings and history
};

// The root is a unique_temp_folder; VELLORAN_HOME and VELLORAN_APPDATA
// point into it from here on.
inline ScratchFolders make_scratch_folders(const std::string& prefix) {
    ScratchFolders f;
    f.root = unique_temp_folder(prefix);
    f.home = f.root / L"notes";
    f.appdata = f.root / L"appdata";
    std::error_code ec;
    std::filesystem::create_directories(f.home / L"memos", ec);
    std::filesystem::create_directories(f.appdata, ec);
    SetEnvironmentVariableW(L"VELLORAN_HOME", f.home.c_str());
    SetEnvironmentVariableW(L"VELLORAN_APPDATA", f.appdata.c_str());
    return f;
}

// One sample memo a size, named after it: "note-50" holds 5 MB.
inline std::vector<std::string> write_sized_memos(const std::filesystem::path& home,
                                                  const std::vector<double>& sizes_mb) {
    std::vector<std::string> names;
    for (const double mb : sizes_mb) {
        names.push_back("note-" + std::to_string(static_cast<int>(mb * 10)));
        std::ofstream(storage::memo_path(home, names.back()), std::ios::binary)
            << make_note(static_cast<std::size_t>(mb * 1048576.0));
    }
    return names;
}

// Up to the message loop, with no box left waiting for a click; null when
// the window cannot be made.
inline app::AppState* start_program(const std::optional<std::string>& open) {
    app::prepare_process();
    HWND window = app::create_main_window(GetModuleHandleW(nullptr));
    if (window == nullptr) return nullptr;
    app::AppState* state = app::build_app_state(window);
    app::open_start_documents(*state, open);
    state->errors.pending_error.reset();
    app::show_main_window(*state);
    return state;
}

// False, with the reason on stderr, when the memo is not the open document
// afterwards.
inline bool open_memo(app::AppState& state, const std::string& name) {
    app::open_document(state, storage::DocId::memo(name));
    if (!state.notes.open_doc || state.notes.open_doc->id != storage::DocId::memo(name)) {
        std::fprintf(stderr, "the note did not open: %s\n", state.errors.pending_error.value_or("").c_str());
        return false;
    }
    state.errors.pending_error.reset();  // a box would wait for a click
    return true;
}

// Under Wine a recursive removal of a watched folder does not return: the
// memos and the application data go, the empty storage folders stay in the
// prefix's temporary folder.
inline void remove_memos(const ScratchFolders& f, const std::vector<std::string>& names) {
    std::error_code ec;
    for (const std::string& name : names) std::filesystem::remove(storage::memo_path(f.home, name), ec);
    std::filesystem::remove_all(f.appdata, ec);
}

}  // namespace bench
