#pragma once
// A whole state as start-up builds it, on a fresh storage folder and
// application-data folder of its own, in English unless a test says otherwise.

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/start.h"
#include "history/snapshot_log.h"
#include "support/env_guard.h"
#include "support/fixture.h"

namespace history_test {

struct App {
    explicit App(HWND window = nullptr) : owned(build(window)), state(*owned) {}

    testing_support::TempDir dir;
    testing_support::EnvGuard home{L"VELLORAN_HOME", (dir / "notes").c_str()};
    testing_support::EnvGuard appdata{L"VELLORAN_APPDATA", (dir / "appdata").c_str()};
    testing_support::LanguageGuard language{1};
    std::unique_ptr<app::AppState> owned;
    app::AppState& state;

    static app::AppState* build(HWND window) {
        const std::uint8_t language = i18n::UI_LANGUAGE.load();
        app::AppState* built = app::build_app_state(window);
        i18n::set_ui_language(language);
        return built;
    }
    [[nodiscard]] std::filesystem::path notes(std::string_view relative) const {
        return dir / ("notes/" + std::string(relative));
    }
    [[nodiscard]] std::filesystem::path log() const {
        return history::snapshot_log_path(state.notes.history.dir);
    }
    // The body of index entry `i`, read back from the log.
    [[nodiscard]] std::string body(std::size_t i) const {
        const history::SnapshotEntry& e = state.notes.history.entries.at(i);
        auto read = history::read_snapshot_body(log(), e.offset, e.body_len);
        return read ? read.value() : "<unreadable: " + read.error().text() + ">";
    }
    // A forced snapshot of `text` under `key` taken at `time` (Unix seconds).
    void snapshot(std::string_view key, std::string_view text, std::int64_t time);
};

}  // namespace history_test
