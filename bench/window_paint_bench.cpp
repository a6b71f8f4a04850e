// A full paint of the main window, and a typed character to the end of its
// repaint, in a storage folder of 2,000 topics in five levels, 5,000 diary
// days and eight memos, every topic and the diary section expanded, with a
// 200 KB memo open. Beside them, in the same run, the floor: a window of the
// same size whose paint only fills its back buffer and copies it to the
// screen; and each band's painter alone. Targets: a full paint under 8 ms, a
// key under 4 ms.
// Run: build/wine/wine-run.sh build/bench/window_paint_bench.exe [paints per figure]

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/current_doc.h"
#include "app/nav.h"
#include "app/startup.h"
#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/gdi/gdi_handle.h"
#include "platform/window.h"
#include "storage/app_folders.h"
#include "storage/memos.h"
#include "storage/settings.h"
#include "storage/tidy/tidy.h"
#include "support/big_storage.h"
#include "support/messages.h"
#include "support/sample_note.h"
#include "support/scratch_app.h"
#include "support/stats.h"
#include "support/timing.h"
#include "support/typing_clock.h"
#include "ui/main_window.h"
#include "ui/nav/panel_paint.h"
#include "ui/paint/header_paint.h"
#include "ui/paint/memo_tabs.h"
#include "ui/paint/status_paint.h"
#include "ui/text_area.h"
#include "ui/toolbar/toolbar_paint.h"

namespace fs = std::filesystem;
using BenchClock = bench::Clock;
using bench::ms;
using bench::pump;
using bench::repaint_now;

namespace {

void print(const char* what, const std::vector<double>& v) {
    const bench::Spread s = bench::spread(v);
    std::printf("  %-44s median %7.3f ms, 90th percentile %7.3f ms\n", what, s.median, s.p90);
}

template <class F>
std::vector<double> timed(int runs, F&& run) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
        const auto start = BenchClock::now();
        run();
        v.push_back(ms(BenchClock::now() - start));
        pump();
    }
    return v;
}

// The floor's window: its paint is the bare work every paint does, a fill of
// the back buffer and the copy to the screen.
struct Bare {
    platform::gdi::UniqueDc dc;
    platform::gdi::UniqueBitmap bitmap;
};
Bare g_bare;

LRESULT CALLBACK bare_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wparam, lparam);
    PAINTSTRUCT ps;
    HDC screen = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    if (!g_bare.dc) {
        g_bare.dc.reset(CreateCompatibleDC(screen));
        g_bare.bitmap.reset(CreateCompatibleBitmap(screen, client.right, client.bottom));
        SelectObject(g_bare.dc.get(), g_bare.bitmap.get());
    }
    FillRect(g_bare.dc.get(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    BitBlt(screen, 0, 0, client.right, client.bottom, g_bare.dc.get(), 0, 0, SRCCOPY);
    EndPaint(window, &ps);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    const bench::ScratchFolders folders = bench::make_scratch_folders("velloran-paint-bench");
    const fs::path& home = folders.home;
    (void)bench::build_topics(home, 2000);
    bench::build_diary(home, 5000);
    for (int i = 0; i < 7; ++i) bench::touch(storage::memo_path(home, "备忘 " + std::to_string(i)));
    bench::touch(storage::memo_path(home, "note"), bench::make_note(200u << 10));

    // As the program's entry does, up to the message loop.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    INITCOMMONCONTROLSEX controls{8, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)platform::dialog::register_box_classes(nullptr);
    (void)platform::register_window_class(L"VelloranMain", &ui::main_window_proc, nullptr);
    (void)platform::register_window_class(L"VelloranBenchBare", &bare_proc, nullptr);
    const app::WindowPlacement place = app::main_window_placement(
        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), std::max<UINT>(GetDpiForSystem(), 96));
    HWND window =
        CreateWindowExW(0, L"VelloranMain", L"Velloran", WS_OVERLAPPEDWINDOW, place.x, place.y, place.width,
                        place.height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND bare =
        CreateWindowExW(0, L"VelloranBenchBare", L"bare", WS_OVERLAPPEDWINDOW, place.x, place.y, place.width,
                        place.height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr || bare == nullptr) {
        std::fprintf(stderr, "CreateWindowExW failed: %lu\n", GetLastError());
        return 1;
    }

    storage::LoadedSettings loaded = storage::load_settings();
    i18n::set_ui_language(loaded.settings.language);
    history::SnapshotIndex history = history::load_snapshot_index(storage::history_dir());
    auto opened = storage::open_storage(loaded.settings.storage_dir);
    if (!opened) {
        std::fprintf(stderr, "cannot open the storage folder: %s\n", opened.error().text().c_str());
        return 1;
    }
    (void)storage::tidy_storage(*opened);
    app::AppState* state =
        app::new_app_state(window, std::move(loaded.settings), *opened, std::move(history));
    app::load_nav(state->notes);
    app::open_start_document(*state);
    app::open_document(*state, storage::DocId::memo("note"));
    if (!state->notes.open_doc || state->notes.open_doc->id != storage::DocId::memo("note")) {
        std::fprintf(stderr, "the memo did not open: %s\n", state->errors.pending_error.value_or("").c_str());
        return 1;
    }
    state->errors.pending_error.reset();  // a box would wait for a click
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    ShowWindow(bare, SW_SHOWNORMAL);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    UpdateWindow(window);
    state->view.editor_focused = true;
    SetFocus(window);
    state->editor.clock = &bench::read_typing_clock;
    // Every topic is expanded (nothing is in the collapsed set); the diary section too.
    state->nav_panel.diary_expanded = true;
    pump();

    editor::EditorState& e = state->editor;
    e.cursor = e.anchor = e.lines[e.lines.size() / 2].start_char + 3;
    e.scroll_to_char = e.cursor;
    e.relayout = true;
    repaint_now(window);
    pump();

    RECT client{};
    GetClientRect(window, &client);
    std::printf("client area %ld x %ld at %u dpi; %zu memos; %zu regions per paint\n", client.right,
                client.bottom, state->view.fonts.dpi, storage::list_memos(state->notes.memos_store).size(),
                state->regions.hit_regions.size());

    // Each window on top while it is measured: a covered one copies nothing.
    const auto on_top = [](HWND w) {
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        pump();
    };
    on_top(bare);
    const auto floor = timed(runs, [&] { repaint_now(bare); });
    on_top(window);
    const auto full = timed(runs, [&] { repaint_now(window); });

    // The bands this painter adds, on a memory bitmap of the same size.
    const platform::gdi::WindowDc screen(window);
    const platform::gdi::UniqueDc memory(CreateCompatibleDC(screen.get()));
    const platform::gdi::UniqueBitmap bitmap(
        CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
    SelectObject(memory.get(), bitmap.get());
    SetBkMode(memory.get(), TRANSPARENT);
    const ui::LayoutMetrics m = ui::layout_metrics(state->view);
    const ui::Rect c{0, 0, client.right, client.bottom};
    const auto header = timed(runs, [&] {
        ui::nav::clear_regions(state->regions);
        ui::paint::paint_header(*state, memory.get(), m, c);
    });
    const auto memos = timed(runs, [&] { (void)storage::list_memos(state->notes.memos_store); });
    const auto kept = timed(runs, [&] {
        (void)ui::paint::memo_tab_names(state->memo_tabs, state->notes.memos_store, state->notes.open_doc);
    });
    const auto panel = timed(runs, [&] { ui::nav::paint_nav_panel(*state, memory.get(), m); });
    const auto toolbar = timed(runs, [&] { ui::toolbar::paint_toolbar(*state, memory.get(), m, c); });
    const auto status = timed(runs, [&] { ui::paint::paint_status_bar(*state, memory.get(), m, c); });

    // Typing needs the editor focused, which raising the other window may have taken away.
    SetForegroundWindow(window);
    SetFocus(window);
    state->view.editor_focused = true;
    pump();
    const std::size_t before = e.text.size();
    const auto keys = timed(runs, [&] {
        bench::next_key_time();
        SendMessageW(window, WM_CHAR, L'字', 1);
        UpdateWindow(window);
    });
    if (e.text.size() != before + 3 * static_cast<std::size_t>(runs)) {
        std::fprintf(stderr, "the keys did not all reach the text\n");
        return 1;
    }

    std::printf("%d runs each:\n", runs);
    print("full paint of the main window", full);
    print("floor: fill and copy of a bare window", floor);
    print("header painter", header);
    print("a memo listing (not made while nothing changed)", memos);
    print("  the check that the kept names still hold", kept);
    print("panel painter", panel);
    print("toolbar painter", toolbar);
    print("status bar painter", status);
    print("typed character to the end of its repaint", keys);
    std::printf("full paint / floor: %.1f\n", bench::median(full) / std::max(1e-6, bench::median(floor)));

    // Removing the folder takes a while under Wine: the figures go out first.
    std::fflush(nullptr);
    DestroyWindow(window);
    DestroyWindow(bare);
    std::error_code ec;
    fs::remove_all(folders.root, ec);
    std::_Exit(0);
}
