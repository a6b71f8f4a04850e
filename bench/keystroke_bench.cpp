// Whole keys in the real main window, from WM_KEYDOWN through WM_CHAR and
// WM_KEYUP to the end of the repaint (UpdateWindow runs WM_PAINT at once), for
// every key of the key tables, on notes of 0.5, 5 and 50 MB. The floor is a
// repaint with nothing changed, measured in the same run. Also a window
// resize (wrap off and on) and the memory that 200 undo steps hold.
// Targets under Wine, median: under 4 ms for every key at 5 MB, at most 1.5
// times the 0.5 MB figure at 50 MB, a resize with wrap off under 8 ms, and at
// most twice the note's size in memory after 200 steps.
// Run: build/wine/wine-run.sh build/bench/keystroke_bench.exe [keys per kind] [MB ...]
// BENCH_PHASES=1 also prints each key's messages and repaint apart;
// BENCH_NO_MEMORY=1 leaves out the 200 undo steps.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_state.h"
#include "support/messages.h"
#include "support/scratch_app.h"
#include "support/stats.h"
#include "support/timing.h"
#include "support/typing_clock.h"

using BenchClock = bench::Clock;
using bench::median;
using bench::ms;
using bench::p90;
using bench::pump;
using bench::repaint_now;

namespace {

struct Key {
    const char* name;
    WORD vk;
    wchar_t ch;  // 0: no WM_CHAR
    bool ctrl;
    bool shift;
};

// The keys of both tables, as a user presses them.
const Key kKeys[] = {
    {"char a", 'A', L'a', false, false},
    {"char 字", 0xE5, L'字', false, false},
    {"Enter", VK_RETURN, 0, false, false},
    {"Backspace", VK_BACK, 0, false, false},
    {"Delete", VK_DELETE, 0, false, false},
    {"Tab", VK_TAB, 0, false, false},
    {"Left", VK_LEFT, 0, false, false},
    {"Right", VK_RIGHT, 0, false, false},
    {"Up", VK_UP, 0, false, false},
    {"Down", VK_DOWN, 0, false, false},
    {"Home", VK_HOME, 0, false, false},
    {"End", VK_END, 0, false, false},
    {"PageUp", VK_PRIOR, 0, false, false},
    {"PageDown", VK_NEXT, 0, false, false},
    {"Shift+Right", VK_RIGHT, 0, false, true},
    {"Shift+Down", VK_DOWN, 0, false, true},
    {"Ctrl+Left", VK_LEFT, 0, true, false},
    {"Ctrl+Right", VK_RIGHT, 0, true, false},
    {"Ctrl+Backspace", VK_BACK, 0, true, false},
    {"Ctrl+Delete", VK_DELETE, 0, true, false},
    {"Ctrl+Up", VK_UP, 0, true, false},
    {"Ctrl+Down", VK_DOWN, 0, true, false},
    {"Ctrl+D", 'D', 0, true, false},
    {"Ctrl+X", 'X', 0, true, false},
    {"Ctrl+B", 'B', 0, true, false},
    {"Ctrl+I", 'I', 0, true, false},
    {"Ctrl+Shift+Enter", VK_RETURN, 0, true, true},
    {"Ctrl+Z", 'Z', 0, true, false},
    {"Ctrl+Y", 'Y', 0, true, false},
    {"Ctrl+A", 'A', 0, true, false},
    {"Ctrl+Home", VK_HOME, 0, true, false},
    {"Ctrl+End", VK_END, 0, true, false},
};

void set_mods(bool ctrl, bool shift) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Where a key's time goes: its three messages and the repaint.
struct Phases {
    std::vector<double> down, chr, up, paint;
};

double press(HWND window, const Key& k, Phases* phases = nullptr) {
    bench::next_key_time();
    set_mods(k.ctrl, k.shift);
    const bench::KeyTimes t = bench::send_key(window, k.vk, k.ch);
    UpdateWindow(window);
    const auto painted = BenchClock::now();
    set_mods(false, false);
    pump();
    if (phases != nullptr) {
        phases->down.push_back(ms(t.down - t.start));
        phases->chr.push_back(ms(t.chr - t.down));
        phases->up.push_back(ms(t.up - t.chr));
        phases->paint.push_back(ms(painted - t.up));
    }
    return ms(painted - t.start);
}

// The caret in the middle of the note, scrolled into view and painted.
void caret_to_middle(app::AppState& state) {
    editor::EditorState& e = state.editor;
    // The second word of an English line of some length, so that every key
    // (a word deletion too) has something to do.
    std::size_t i = e.lines.size() / 2;
    const auto fits = [&](const editor::VisualLine& v) {
        return !v.image && v.end_char - v.start_char >= 40 &&
               static_cast<unsigned char>(e.text[v.start_byte]) < 0x80 && e.text[v.start_byte] != '-';
    };
    while (i + 1 < e.lines.size() && !fits(e.lines[i])) ++i;
    const std::size_t space = e.text.find(' ', e.lines[i].start_byte);
    e.cursor = e.anchor = e.lines[i].start_char + (space - e.lines[i].start_byte) + 1;
    e.scroll_to_char = e.cursor;
    e.relayout = true;
    repaint_now(state.view.hwnd);
    pump();
}

double resize_floor_off = 0, resize_floor_on = 0;

double resize_ms(app::AppState& state, bool wrap, int reps) {
    HWND window = state.view.hwnd;
    state.notes.settings.wrap = wrap;
    if (!state.editor.lines.empty()) caret_to_middle(state);
    RECT r{};
    GetWindowRect(window, &r);
    std::vector<double> v;
    for (int i = 0; i < std::max(6, reps / 2); ++i) {
        const int dw = i % 2 ? 0 : -40;
        const auto start = BenchClock::now();
        SetWindowPos(window, nullptr, 0, 0, r.right - r.left + dw, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateWindow(window);
        v.push_back(ms(BenchClock::now() - start));
        pump();
    }
    state.notes.settings.wrap = false;
    return median(v);
}

double floor_ms(HWND window, int reps) {
    std::vector<double> v;
    for (int i = 0; i < reps; ++i) {
        const auto start = BenchClock::now();
        repaint_now(window);
        v.push_back(ms(BenchClock::now() - start));
        pump();
    }
    return median(v);
}

// Committed private memory of the process, walked region by region: Wine
// does not fill the process memory counters.
std::size_t private_bytes() {
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION info{};
    for (auto* at = static_cast<char*>(nullptr); VirtualQuery(at, &info, sizeof info) == sizeof info;
         at = static_cast<char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
        if (info.RegionSize == 0) break;
    }
    return total;
}

struct SizeFigures {
    double mb = 0;
    std::vector<double> key_median;
};

bool run_size(app::AppState& state, double mb, int reps, bool memory, SizeFigures& out) {
    HWND window = state.view.hwnd;
    state.notes.settings.wrap = false;
    caret_to_middle(state);
    const double floor = floor_ms(window, std::max(10, reps));
    std::printf(
        "\n%.1f MB note: %zu bytes, %zu visual lines; floor (a repaint with nothing changed) %.3f ms\n", mb,
        state.editor.text.size(), state.editor.lines.size(), floor);
    std::printf("  %-18s %9s %9s %7s\n", "key", "median", "90th", "/floor");
    out.mb = mb;
    for (const Key& k : kKeys) {
        std::vector<double> v;
        Phases phases;
        int idle = 0;  // presses that changed nothing: their time is the tail and the repaint alone
        for (int i = 0; i < reps; ++i) {
            // Each press starts from the same place, so that every one has work to do.
            caret_to_middle(state);
            const editor::EditorState& e = state.editor;
            const auto before = std::make_tuple(e.text.size(), e.cursor, e.anchor, e.undo_stack.size(),
                                                e.redo_stack.size(), e.scroll_y);
            v.push_back(press(window, k, &phases));
            if (before == std::make_tuple(e.text.size(), e.cursor, e.anchor, e.undo_stack.size(),
                                          e.redo_stack.size(), e.scroll_y))
                ++idle;
        }
        const double m = median(v);
        out.key_median.push_back(m);
        std::printf("  %-18s %9.3f %9.3f %7.2f", k.name, m, p90(v), floor > 0 ? m / floor : 0);
        if (idle > 0) std::printf("  (%d of %d presses changed nothing)", idle, reps);
        std::printf("\n");
        if (std::getenv("BENCH_PHASES") != nullptr)
            std::printf("  %-18s keydown %.3f, char %.3f, keyup %.3f, paint %.3f\n", "", median(phases.down),
                        median(phases.chr), median(phases.up), median(phases.paint));
    }

    // The mouse moved over the text (each move asks for the image under it),
    // to the end of any repaint it causes.
    {
        RECT client{};
        GetClientRect(window, &client);
        std::vector<double> v;
        for (int i = 0; i < reps; ++i) {
            const LPARAM at = MAKELPARAM(client.right * 2 / 3 + i % 7, client.bottom / 2 + i % 5);
            const auto start = BenchClock::now();
            SendMessageW(window, WM_MOUSEMOVE, 0, at);
            UpdateWindow(window);
            v.push_back(ms(BenchClock::now() - start));
            pump();
        }
        std::printf("  %-18s %9.3f %9.3f %7.2f\n", "mouse move", median(v), p90(v),
                    floor > 0 ? median(v) / floor : 0);
    }

    // With wrap on, a typed character and a caret move.
    state.notes.settings.wrap = true;
    for (const Key& k : {kKeys[0], kKeys[9]}) {
        std::vector<double> v;
        for (int i = 0; i < reps; ++i) {
            caret_to_middle(state);
            v.push_back(press(window, k));
        }
        std::printf("  %-18s %9.3f %9.3f %7.2f  (wrap on)\n", k.name, median(v), p90(v),
                    floor > 0 ? median(v) / floor : 0);
    }
    state.notes.settings.wrap = false;

    // A resize by a few pixels, back and forth; its floor is the same resize
    // of an empty note (the window system's work and a full repaint).
    for (const bool wrap : {false, true}) {
        const double m = resize_ms(state, wrap, reps);
        const double f = wrap ? resize_floor_on : resize_floor_off;
        std::printf("  %-18s %9.3f %9s %7.2f  (the same resize of an empty note %.3f ms)\n",
                    wrap ? "resize, wrap on" : "resize, wrap off", m, "", f > 0 ? m / f : 0, f);
    }
    state.notes.settings.wrap = false;

    if (memory) {
        // 200 keys that each start a step (Enter forces one), then undo them all.
        caret_to_middle(state);
        const std::string original = state.editor.text;
        const std::size_t base = private_bytes();
        std::vector<double> v;
        for (int i = 0; i < 200; ++i) v.push_back(press(window, kKeys[2]));
        const std::size_t grown = private_bytes() - std::min(base, private_bytes());
        const Key undo{"Ctrl+Z", 'Z', 0, true, false};
        for (int i = 0; i < 200; ++i) (void)press(window, undo);
        const bool back = state.editor.text == original;
        std::printf(
            "  200 steps: memory grew by %.1f MB (%.2f x the note), Enter median %.3f ms; "
            "200 undos %s\n",
            static_cast<double>(grown) / 1048576.0,
            static_cast<double>(grown) / static_cast<double>(original.size()), median(v),
            back ? "restore the note" : "DO NOT restore the note");
        if (!back) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(3, std::atoi(argv[1])) : 41;
    std::vector<double> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
    if (sizes.empty()) sizes = {0.5, 5, 50};
    const bool memory = std::getenv("BENCH_NO_MEMORY") == nullptr;

    const bench::ScratchFolders folders = bench::make_scratch_folders("velloran-keystroke-bench");
    const std::vector<std::string> names = bench::write_sized_memos(folders.home, sizes);
    app::AppState* state = bench::start_program(std::nullopt);
    if (state == nullptr) return 1;
    HWND window = state->view.hwnd;
    pump();
    state->editor.clock = &bench::read_typing_clock;

    RECT client{};
    GetClientRect(window, &client);
    std::printf("client area %ld x %ld at %u dpi, line numbers %s, %d keys of each kind\n",
                client.right - client.left, client.bottom - client.top, state->view.fonts.dpi,
                state->notes.settings.line_numbers ? "on" : "off", reps);

    // The start document is an empty diary day.
    state->view.editor_focused = true;
    resize_floor_off = resize_ms(*state, false, reps);
    resize_floor_on = resize_ms(*state, true, reps);

    bool ok = true;
    std::vector<SizeFigures> all;
    for (std::size_t i = 0; i < sizes.size() && ok; ++i) {
        if (!bench::open_memo(*state, names[i])) return 1;
        state->editor.clock = &bench::read_typing_clock;
        // Keys reach the editor only while it has the focus; without a window
        // manager the focus can stay elsewhere.
        state->view.editor_focused = true;
        SizeFigures f;
        ok = run_size(*state, sizes[i], reps, memory, f);
        all.push_back(std::move(f));
    }

    // Flat in the note's size: the largest note against the smallest.
    if (ok && all.size() >= 2) {
        const SizeFigures& small = all.front();
        const SizeFigures& large = all.back();
        double worst = 0;
        const char* worst_key = "";
        for (std::size_t k = 0; k < std::size(kKeys); ++k) {
            const double ratio = small.key_median[k] > 0 ? large.key_median[k] / small.key_median[k] : 0;
            if (ratio > worst) worst = ratio, worst_key = kKeys[k].name;
        }
        std::printf("\nlargest ratio %.1f MB / %.1f MB: %.2f (%s)\n", large.mb, small.mb, worst, worst_key);
    }

    DestroyWindow(window);
    // The navigation's folder watches stay open until the process ends.
    bench::remove_memos(folders, names);
    std::fflush(nullptr);
    std::_Exit(ok ? 0 : 1);
}
