// A font size step in the settings dialog with a 5 MB memo open: the "+" or
// "−" click, the fonts built again, the settings saved, the dialog rebuilt
// and the main window repainted with the new fonts (the whole note laid out
// again). Beside it, in the same run, the floors: a repaint of the main
// window that lays the note out again with the fonts unchanged, a bare
// repaint, and as many plain controls destroyed and made again as the
// dialog's rebuild makes. Target: the main window repainted with the new
// fonts under 100 ms; the dialog's own rebuild follows and is timed apart.
// Run: build/wine/wine-run.sh build/bench/settings_font_step_bench.exe [steps per figure]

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
#include "editor/fonts/font_set.h"
#include "editor/layout/text_layout.h"
#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/dialog/kit.h"
#include "platform/window.h"
#include "storage/app_folders.h"
#include "storage/memos.h"
#include "storage/settings.h"
#include "support/big_storage.h"
#include "support/messages.h"
#include "support/sample_note.h"
#include "support/scratch_app.h"
#include "support/stats.h"
#include "support/timing.h"
#include "ui/main_window.h"
#include "ui/settings_dlg/font_family_list.h"
#include "ui/settings_dlg/settings_dlg.h"
#include "ui/settings_dlg/settings_record.h"
#include "ui/settings_dlg/settings_rules.h"

using BenchClock = bench::Clock;
using bench::ms;
using bench::pump;

namespace {

void print(const char* what, const std::vector<double>& v) {
    const bench::Spread s = bench::spread(v);
    std::printf("  %-52s median %8.3f ms, 90th percentile %8.3f ms\n", what, s.median, s.p90);
}

template <class F>
std::vector<double> timed(int runs, F&& run) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
        const auto start = BenchClock::now();
        run(i);
        v.push_back(ms(BenchClock::now() - start));
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(4, std::atoi(argv[1])) : 20;
    const bench::ScratchFolders folders = bench::make_scratch_folders("velloran-font-step-bench");
    bench::touch(storage::memo_path(folders.home, "big"), bench::make_note(5u << 20));

    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    INITCOMMONCONTROLSEX controls{8, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)platform::dialog::register_box_classes(nullptr);
    (void)platform::register_window_class(L"VelloranMain", &ui::main_window_proc, nullptr);
    const app::WindowPlacement place = app::main_window_placement(
        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), std::max<UINT>(GetDpiForSystem(), 96));
    HWND window =
        CreateWindowExW(0, L"VelloranMain", L"Velloran", WS_OVERLAPPEDWINDOW, place.x, place.y, place.width,
                        place.height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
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
    app::AppState* state =
        app::new_app_state(window, std::move(loaded.settings), *opened, std::move(history));
    app::load_nav(state->notes);
    app::open_document(*state, storage::DocId::memo("big"));
    if (!state->notes.open_doc || state->notes.open_doc->id != storage::DocId::memo("big")) {
        std::fprintf(stderr, "the memo did not open: %s\n", state->errors.pending_error.value_or("").c_str());
        return 1;
    }
    state->errors.pending_error.reset();  // a box would wait for a click
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    pump();

    ui::settings_dlg::show_settings_dialog(*state);
    HWND dialog = state->tools.settings_window;
    if (dialog == nullptr) {
        std::fprintf(stderr, "the settings dialog did not open\n");
        return 1;
    }
    pump();
    // The dialog covers part of the main window; the repaint is timed whole.
    const auto repaint_main = [&] {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    };

    const auto bare = timed(runs, [&](int) { repaint_main(); });
    // Every line is laid out again, with the widths already measured.
    const auto relayout = timed(runs, [&](int) {
        editor::note_full_relayout(state->editor.layout_memory);
        state->editor.relayout = true;
        repaint_main();
    });
    // Up and down in turn, so every step changes the size.
    const float start_size = state->notes.settings.font_size;
    int missed = 0;
    std::vector<double> to_main_paint;
    const auto steps = timed(runs, [&](int i) {
        const int id = i % 2 == 0 ? ui::settings_dlg::kLarger : ui::settings_dlg::kSmaller;
        const auto clicked = BenchClock::now();
        SendMessageW(GetDlgItem(state->tools.settings_window, id), BM_CLICK, 0, 0);
        // The click repaints the main window before it returns.
        to_main_paint.push_back(ms(BenchClock::now() - clicked));
        pump();  // the posted rebuild of the dialog
        UpdateWindow(window);
        if (state->view.fonts.size_pt != start_size + (i % 2 == 0 ? 1.0f : 0.0f)) ++missed;
    });
    if (missed > 0) {
        std::fprintf(stderr, "%d steps did not change the fonts\n", missed);
        return 1;
    }
    const auto fonts_only = timed(runs, [&](int i) {
        state->notes.settings.font_size = start_size + static_cast<float>(i % 2 == 0 ? 1 : 0);
        editor::apply_font_settings(state->view.fonts, state->view.measurer, state->notes.settings);
    });
    // The first text drawn in a new font makes GDI realize it (load its glyphs at the size).
    const auto realized = timed(runs, [&](int i) {
        state->notes.settings.font_size = start_size + static_cast<float>(i % 2 == 0 ? 1 : 0);
        editor::apply_font_settings(state->view.fonts, state->view.measurer, state->notes.settings);
        for (const auto& font : state->view.fonts.fonts) {
            (void)state->view.measurer.char_width(font.get(), U'a');
            (void)state->view.measurer.char_width(font.get(), U'中');
        }
    });
    const auto main_half = timed(runs, [&](int i) {
        state->notes.settings.font_size = start_size + static_cast<float>(i % 2 == 0 ? 1 : 0);
        editor::apply_font_settings(state->view.fonts, state->view.measurer, state->notes.settings);
        state->editor.relayout = true;
        repaint_main();
    });
    if (state->notes.settings.font_size != start_size) {
        state->notes.settings.font_size = start_size;
        editor::apply_font_settings(state->view.fonts, state->view.measurer, state->notes.settings);
    }
    const auto fill_only = timed(
        runs, [&](int) { ui::settings_dlg::fill_settings_dialog(state->tools.settings_window, *state); });
    // The rebuild alone, then the paints of the new controls.
    std::vector<double> rebuild_paint;
    auto* record = static_cast<ui::settings_dlg::SettingsDialog*>(platform::dialog::frame_of(dialog));
    const auto rebuild_only = timed(runs, [&](int) {
        ui::settings_dlg::rebuild_settings_dialog(*record);
        const auto painted = BenchClock::now();
        pump();
        rebuild_paint.push_back(ms(BenchClock::now() - painted));
    });
    // The floor of the rebuild: as many plain static controls destroyed and
    // made again in a window of the same size, with no font, subclass or text.
    HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 560, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    const auto plain_controls = timed(runs, [&](int) {
        for (HWND c = GetWindow(plain, GW_CHILD); c != nullptr;) {
            HWND next = GetWindow(c, GW_HWNDNEXT);
            DestroyWindow(c);
            c = next;
        }
        for (std::size_t k = 0; k < ui::settings_dlg::kControlCount; ++k) {
            CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 14, 12 + 30 * static_cast<int>(k), 300,
                            28, plain, nullptr, GetModuleHandleW(nullptr), nullptr);
        }
        pump();
    });
    DestroyWindow(plain);
    const auto save_only = timed(runs, [&](int) { (void)storage::save_settings(state->notes.settings); });

    RECT client{};
    GetClientRect(window, &client);
    std::printf("client area %ld x %ld at %u dpi; note of %zu bytes, %zu lines; %d runs each:\n",
                client.right, client.bottom, state->view.fonts.dpi, state->editor.text.size(),
                state->editor.lines.size(), runs);
    print("a font size step, to the end of the main window's repaint", to_main_paint);
    print("a font size step, to the end of the dialog's rebuild", steps);
    print("floor: every line laid out again and repainted, fonts unchanged", relayout);
    print("floor: a repaint with nothing to lay out", bare);
    std::printf("    the steps in order:");
    for (const double v : steps) std::printf(" %.0f", v);
    std::printf(" ms\n");
    print("  of the step: new fonts, the note laid out, repainted", main_half);
    print("  of the step: new fonts, one 'a' and one '中' in each", realized);
    print("  of the step: the font set built again", fonts_only);
    print("  of the step: settings.toml saved", save_only);
    print("  of the step: the dialog's controls made again", rebuild_only);
    print("    floor: 18 plain controls destroyed, made and painted", plain_controls);
    print("  of the step:   and painted (inside the line above)", rebuild_paint);
    std::printf("  of the step: the dialog's controls filled (font list of %zu names)\n",
                ui::settings_dlg::font_family_list().size());
    print("", fill_only);

    std::fflush(nullptr);
    DestroyWindow(window);
    // Under Wine a recursive removal of a folder the navigation still watches
    // does not return: the note goes, the empty storage folders stay.
    bench::remove_memos(folders, {"big"});
    std::_Exit(0);
}
