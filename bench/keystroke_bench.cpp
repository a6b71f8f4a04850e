// From a typed character to the end of its repaint in the real main window,
// on a 5 MB note: WM_CHAR sent to the window procedure, then UpdateWindow,
// which runs WM_PAINT at once. The state is built the way the program's
// entry builds it, on a storage and an application-data folder of its own.
// Target: under 4 ms.
// Run: build/wine/wine-run.sh build/bench/keystroke_bench.exe [keys per run]

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "ui/main_window.h"

namespace fs = std::filesystem;
using BenchClock = std::chrono::steady_clock;

namespace {

// Keystrokes 150 ms apart, as in steady typing: a new undo step (a copy of
// the whole text) about every seventh one.
editor::Clock::time_point fake_now{std::chrono::hours(1)};
editor::Clock::time_point read_fake_clock() { return fake_now; }

double ms(BenchClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double median = 0;
    double p90 = 0;
    double slowest = 0;
};

Figures figures(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 9 / 10], v.back()};
}

// What the message loop would do between two keys, except timers: the
// caret blink and the autosave are not what is measured here.
void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_TIMER) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void repaint_now(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// The caret in the middle of the note, scrolled into view and painted.
void caret_to_middle(app::AppState& state) {
    editor::EditorState& e = state.editor;
    e.cursor = e.anchor = e.lines[e.lines.size() / 2].start_char + 3;
    e.scroll_to_char = e.cursor;
    e.relayout = true;
    repaint_now(state.view.hwnd);
    pump();
}

bool typing(app::AppState& state, bool wrap, int keys) {
    HWND window = state.view.hwnd;
    state.notes.settings.wrap = wrap;
    caret_to_middle(state);
    const std::size_t before = state.editor.text.size();

    std::vector<double> total, on_char, on_paint, repaint_only;
    for (int i = 0; i < keys; ++i) {
        fake_now += std::chrono::milliseconds(150);
        const wchar_t unit = i % 2 ? L'字' : L'a';
        const auto start = BenchClock::now();
        SendMessageW(window, WM_CHAR, unit, 1);
        const auto typed = BenchClock::now();
        UpdateWindow(window);
        const auto painted = BenchClock::now();
        total.push_back(ms(painted - start));
        on_char.push_back(ms(typed - start));
        on_paint.push_back(ms(painted - typed));
        pump();
    }
    // The same repaint with nothing typed: what the paint alone costs.
    for (int i = 0; i < keys / 4; ++i) {
        const auto start = BenchClock::now();
        repaint_now(window);
        repaint_only.push_back(ms(BenchClock::now() - start));
        pump();
    }

    // Every key must have reached the text, or the figures are of nothing.
    const std::size_t grown = state.editor.text.size() - before;
    const auto half = static_cast<std::size_t>(keys / 2);
    const std::size_t expected = (static_cast<std::size_t>(keys) - half) * 1 + half * 3;  // "a", then "字"

    if (grown != expected) {
        std::fprintf(stderr, "the text grew by %zu bytes, not %zu: the keys did not all arrive\n", grown,
                     expected);
        return false;
    }
    const Figures t = figures(total);
    const Figures c = figures(on_char);
    const Figures p = figures(on_paint);
    const Figures r = figures(repaint_only);
    std::printf(
        "wrap %-3s  key to end of repaint: median %.3f ms, 90th percentile %.3f ms, slowest %.3f ms (%d "
        "keys)\n",
        wrap ? "on" : "off", t.median, t.p90, t.slowest, keys);
    std::printf("          of which WM_CHAR %.3f / %.3f ms, WM_PAINT %.3f / %.3f ms (median / 90th)\n",
                c.median, c.p90, p.median, p.p90);
    std::printf("          a repaint with nothing typed: median %.3f ms, 90th percentile %.3f ms\n", r.median,
                r.p90);
    std::printf("          %zu visual lines\n", state.editor.lines.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int keys = argc > 1 ? std::max(10, std::atoi(argv[1])) : 400;
    const fs::path root =
        fs::temp_directory_path() /
        ("velloran-keystroke-bench-" + std::to_string(BenchClock::now().time_since_epoch().count()));
    const fs::path home = root / L"notes";
    const fs::path appdata = root / L"appdata";
    std::error_code ec;
    fs::create_directories(home / L"memos", ec);
    fs::create_directories(appdata, ec);
    SetEnvironmentVariableW(L"VELLORAN_HOME", home.c_str());
    SetEnvironmentVariableW(L"VELLORAN_APPDATA", appdata.c_str());
    const std::string note = bench::make_note(5u << 20);
    std::ofstream(storage::memo_path(home, "big"), std::ios::binary) << note;

    // As the program's entry does, up to the message loop.
    app::prepare_process();
    HWND window = app::create_main_window(GetModuleHandleW(nullptr));
    if (window == nullptr) return 1;
    app::AppState* state = app::build_app_state(window);
    app::open_start_documents(*state, std::nullopt);
    app::open_document(*state, storage::DocId::memo("big"));
    if (!state->notes.open_doc || state->notes.open_doc->id != storage::DocId::memo("big") ||
        state->editor.text.size() < note.size() - 16) {
        std::fprintf(stderr, "the 5 MB memo did not open: %s\n",
                     state->errors.pending_error.value_or("").c_str());
        return 1;
    }
    state->errors.pending_error.reset();  // a box would wait for a click

    app::show_main_window(*state);
    pump();
    state->editor.clock = &read_fake_clock;
    // Typing needs the editor focused; under a display without a window
    // manager focus can stay elsewhere, which would type nothing.
    state->view.editor_focused = true;

    RECT client{};
    GetClientRect(window, &client);
    std::printf("5 MB memo: %zu bytes; client area %ld x %ld at %u dpi, line numbers %s\n",
                state->editor.text.size(), client.right - client.left, client.bottom - client.top,
                state->view.fonts.dpi, state->notes.settings.line_numbers ? "on" : "off");

    bool ok = true;
    for (const bool wrap : {false, true}) ok = typing(*state, wrap, keys) && ok;

    DestroyWindow(window);
    fs::remove_all(root, ec);
    std::fflush(nullptr);
    std::_Exit(ok ? 0 : 1);
}
