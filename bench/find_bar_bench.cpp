// Typing a query into the find bar over a note of 5 MB (or the sizes given):
// each key is WM_KEYDOWN, WM_CHAR and WM_KEYUP sent to the search field,
// whose change notification refreshes the matches and the counter, up to the
// end of the repaint of the main window and the bar. The floor is the bare
// search of the same text for the same queries, measured in the same run.
// Also Enter (a step to the next match) and a repaint with nothing changed.
// Target under Wine, median: a key in the search field under 20 ms at 5 MB.
// Run: build/wine/wine-run.sh build/bench/find_bar_bench.exe [repetitions] [MB ...]

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "base/utf8.h"
#include "editor/search.h"
#include "support/messages.h"
#include "support/scratch_app.h"
#include "support/stats.h"
#include "support/timing.h"
#include "ui/find_bar/bar_rules.h"
#include "ui/find_bar/find_bar.h"

using BenchClock = bench::Clock;
using bench::median;
using bench::ms;
using bench::p90;
using bench::pump;

namespace {

// The main window and the bar above it, painted now.
void paint_now(HWND window) { RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// Queries typed one character at a time: one with many matches early on, one
// in Chinese, one whose longer prefixes match nothing.
const char* const kQueries[] = {"quarterly plan", "重点是下周", "meeting, with zz"};

// Where a key's time goes: its messages (the refresh of the matches among
// them) and the repaint; printed with BENCH_PHASES=1.
std::vector<double> g_messages, g_paint;

double press(HWND window, HWND field, WORD vk, wchar_t ch) {
    const bench::KeyTimes sent = bench::send_key(field, vk, ch);
    paint_now(window);
    const auto end = BenchClock::now();
    g_messages.push_back(ms(sent.up - sent.start));
    g_paint.push_back(ms(end - sent.up));
    pump();
    return ms(end - sent.start);
}

struct Figures {
    std::vector<double> keys;
    std::vector<double> bare;
};

void type_query(app::AppState& state, HWND field, const std::string& query, Figures& out) {
    SetWindowTextW(field, L"");
    pump();
    const std::wstring wide = base::utf8::widen(query);
    for (const wchar_t ch : wide) {
        // An input method's character comes with VK_PROCESSKEY.
        const WORD vk = ch < 0x80 ? static_cast<WORD>(VkKeyScanW(ch) & 0xFF) : VK_PROCESSKEY;
        out.keys.push_back(press(state.view.hwnd, field, vk, ch));
    }
    // The bare search of every prefix the field held.
    for (std::size_t n = 1; n <= wide.size(); ++n) {
        const std::string prefix = base::utf8::narrow(std::wstring_view(wide).substr(0, n));
        const auto start = BenchClock::now();
        const std::vector<editor::CharRange> found = editor::find_all(state.editor.text, prefix);
        out.bare.push_back(ms(BenchClock::now() - start));
        if (n == wide.size() && found.size() != state.editor.search.matches.size()) {
            std::fprintf(stderr, "the bar found %zu matches of %s, the bare search %zu\n",
                         state.editor.search.matches.size(), query.c_str(), found.size());
            std::_Exit(1);
        }
    }
}

bool run_size(app::AppState& state, double mb, int reps) {
    HWND window = state.view.hwnd;
    ui::find_bar::show_find_bar(state, false);
    HWND bar = state.tools.find_bar;
    HWND field = bar != nullptr ? GetDlgItem(bar, ui::find_bar::kSearchField) : nullptr;
    if (field == nullptr) {
        std::fprintf(stderr, "no find bar\n");
        return false;
    }
    paint_now(window);
    pump();

    std::vector<double> idle;
    for (int i = 0; i < std::max(10, reps); ++i) {
        const auto start = BenchClock::now();
        InvalidateRect(window, nullptr, FALSE);
        paint_now(window);
        idle.push_back(ms(BenchClock::now() - start));
        pump();
    }
    std::printf("\n%.1f MB note: %zu bytes; a repaint with nothing changed %.3f ms\n", mb,
                state.editor.text.size(), median(idle));
    std::printf("  %-24s %9s %9s %9s %9s %8s\n", "query", "key med", "key p90", "bare med", "bare p90",
                "matches");

    Figures all;
    g_messages.clear();
    g_paint.clear();
    for (const char* query : kQueries) {
        Figures f;
        for (int r = 0; r < reps; ++r) type_query(state, field, query, f);
        std::printf("  %-24s %9.3f %9.3f %9.3f %9.3f %8zu\n", query, median(f.keys), p90(f.keys),
                    median(f.bare), p90(f.bare), state.editor.search.matches.size());
        all.keys.insert(all.keys.end(), f.keys.begin(), f.keys.end());
        all.bare.insert(all.bare.end(), f.bare.begin(), f.bare.end());
    }
    std::printf("  %-24s %9.3f %9.3f %9.3f %9.3f  (%zu keys)\n", "every key", median(all.keys), p90(all.keys),
                median(all.bare), p90(all.bare), all.keys.size());

    if (std::getenv("BENCH_PHASES") != nullptr)
        std::printf("  %-24s messages %.3f, repaint %.3f (medians)\n", "", median(g_messages),
                    median(g_paint));

    // Enter in the search field: one step, a relayout and the repaint.
    SetWindowTextW(field, base::utf8::widen("quarterly").c_str());
    pump();
    std::vector<double> steps;
    for (int i = 0; i < std::max(10, reps * 4); ++i) steps.push_back(press(window, field, VK_RETURN, 0));
    std::printf("  %-24s %9.3f %9.3f  (%zu matches)\n", "Enter (a step)", median(steps), p90(steps),
                state.editor.search.matches.size());
    ui::find_bar::close_find_bar(state);
    pump();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
    if (sizes.empty()) sizes = {5};

    const bench::ScratchFolders folders = bench::make_scratch_folders("velloran-find-bar-bench");
    const std::vector<std::string> names = bench::write_sized_memos(folders.home, sizes);
    app::AppState* state = bench::start_program(std::nullopt);
    if (state == nullptr) return 1;
    HWND window = state->view.hwnd;
    pump();

    RECT client{};
    GetClientRect(window, &client);
    std::printf("client area %ld x %ld at %u dpi, each query typed %d times\n", client.right - client.left,
                client.bottom - client.top, state->view.fonts.dpi, reps);

    bool ok = true;
    for (std::size_t i = 0; i < sizes.size() && ok; ++i) {
        if (!bench::open_memo(*state, names[i])) return 1;
        ok = run_size(*state, sizes[i], reps);
    }

    DestroyWindow(window);
    bench::remove_memos(folders, names);
    std::fflush(nullptr);
    std::_Exit(ok ? 0 : 1);
}
