// Opening the history dialog of a memo with 30 snapshots in a 256 MiB
// snapshots.log of 20,030 snapshots: from the call to the first paint of the
// list. Beside it, in the same run, the floor: the same work without a
// window (the key, the walk of the index for the rows, their texts and the
// first body read from the log). Target: under 100 ms to the painted list.
// Run, with build/wine/wine-session.sh started and DISPLAY set to its display:
// build/wine/wine-run.sh build/bench/history_dialog_bench.exe [opens]

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/current_doc.h"
#include "base/utf8.h"
#include "history/log_format.h"
#include "history/snapshot_log.h"
#include "storage/memos.h"
#include "storage/meta/meta.h"
#include "support/sample_note.h"
#include "support/scratch_app.h"
#include "support/stats.h"
#include "support/timing.h"
#include "ui/history_dlg/history_dlg.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::ms;

namespace {

constexpr int kOthers = 20'000;
constexpr int kKeys = 700;  // under 30 snapshots per key, so only size matters
constexpr int kOwn = 30;
constexpr std::size_t kOwnBody = 8 << 10;
const std::string kOwnKey = "memos/计划.txt";

std::string key_of(int i) { return "topics/Project " + std::to_string(i % kKeys) + "/笔记.txt"; }

// The other bodies fill the log to just below the compaction trigger.
std::uint64_t other_body_size() {
    const std::uint64_t own = kOwn * (kOwnKey.size() + kOwnBody + 512 + history::kRecordOverhead);
    const std::uint64_t room = (1u << 20) + own;
    return (history::kCompactTrigger - room) / kOthers - key_of(123).size() - history::kRecordOverhead;
}

void put(std::ofstream& out, const std::string& key, std::int64_t time, const std::string& body) {
    out << history::format_header_line({key.size(), time, history::fnv1a64(body), body.size()}) << key
        << body;
}

bool write_log(const fs::path& log) {
    fs::create_directories(log.parent_path());
    std::ofstream out(log, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << history::kMagicLine;
    std::string body(static_cast<std::size_t>(other_body_size()), 'x');
    std::string own = bench::make_note(kOwnBody);
    int own_written = 0;
    for (int i = 0; i < kOthers; ++i) {
        const std::string stamp = "version " + std::to_string(i) + "\n";
        body.replace(0, stamp.size(), stamp);
        put(out, key_of(i), 1'600'000'000 + i, body);
        // The memo's snapshots lie spread over the whole log.
        if (i % (kOthers / kOwn) == kOthers / kOwn / 2 && own_written < kOwn) {
            const std::string line = "计划 第 " + std::to_string(own_written) + " 版\n";
            own.replace(0, line.size(), line);
            put(out, kOwnKey, 1'600'000'000 + i, own);
            ++own_written;
        }
    }
    return static_cast<bool>(out) && own_written == kOwn;
}

void print(const char* what, const std::vector<double>& v) {
    const bench::Spread s = bench::spread(v);
    std::printf("  %-52s median %7.2f ms, 90th percentile %7.2f ms\n", what, s.median, s.p90);
}

// The first paint of the dialog's list ends the figure and closes the dialog:
// the list is subclassed as it is made, and its first WM_PAINT is timed
// once the list has drawn itself.
Clock::time_point g_painted;
bool g_seen = false;

LRESULT CALLBACK list_painted(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    const LRESULT out = DefSubclassProc(list, message, wparam, lparam);
    if (message == WM_PAINT && !g_seen) {
        g_painted = Clock::now();
        g_seen = true;
        PostMessageW(GetParent(list), WM_CLOSE, 0, 0);
    }
    return out;
}

LRESULT CALLBACK on_create(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lparam)->lpcs;
        wchar_t parent[64] = {};
        if (create->hwndParent != nullptr) GetClassNameW(create->hwndParent, parent, 63);
        if (create->hMenu == reinterpret_cast<HMENU>(static_cast<INT_PTR>(ui::history_dlg::kListId)) &&
            std::wstring(parent) == ui::history_dlg::kHistoryDialogClass)
            SetWindowSubclass(reinterpret_cast<HWND>(wparam), &list_painted, 7, 0);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
    const int opens = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;
    const bench::ScratchFolders folders = bench::make_scratch_folders("velloran-history-dialog-bench");
    const fs::path log = folders.appdata / L"Velloran" / L"history" / L"snapshots.log";
    auto start = Clock::now();
    if (!write_log(log)) {
        std::fprintf(stderr, "cannot write the log %s\n", base::utf8::from_path(log).c_str());
        return 1;
    }
    std::printf("log: %.1f MiB, %d snapshots, written in %.0f ms\n",
                static_cast<double>(fs::file_size(log)) / (1 << 20), kOthers + kOwn,
                ms(Clock::now() - start));
    std::ofstream(storage::memo_path(folders.home, "计划"), std::ios::binary) << "计划\n";

    app::AppState* state = bench::start_program(std::nullopt);
    if (state == nullptr) return 1;
    const std::size_t entries = state->notes.history.entries.size();
    if (entries != kOthers + kOwn) {
        std::fprintf(stderr, "the index holds %zu entries\n", entries);
        return 1;
    }
    const storage::DocId doc = storage::DocId::memo("计划");

    // The floor: what the dialog reads, without its window.
    std::vector<double> floor;
    for (int i = 0; i < opens; ++i) {
        start = Clock::now();
        const auto path = storage::doc_path(app::doc_stores(state->notes), doc);
        const std::string key = storage::meta::meta_key(state->notes.storage.root, *path);
        const auto rows = ui::history_dlg::snapshot_rows(state->notes.history, key);
        std::size_t text = 0;
        for (const auto& row : rows) text += ui::history_dlg::row_text(row).size();
        const history::SnapshotEntry& newest = state->notes.history.entries[rows.front().entry];
        auto body = history::read_snapshot_body(history::snapshot_log_path(state->notes.history.dir),
                                                newest.offset, newest.body_len);
        floor.push_back(ms(Clock::now() - start));
        if (rows.size() != kOwn || !body || body->size() != newest.body_len || text == 0) {
            std::fprintf(stderr, "the floor read %zu rows\n", rows.size());
            return 1;
        }
    }

    HHOOK hook = SetWindowsHookExW(WH_CBT, &on_create, nullptr, GetCurrentThreadId());
    std::vector<double> painted;
    for (int i = 0; i < opens; ++i) {
        g_seen = false;
        start = Clock::now();
        ui::history_dlg::show_history_dialog(*state, doc);
        if (!g_seen) {
            std::fprintf(stderr, "the dialog's list was never painted\n");
            return 1;
        }
        painted.push_back(ms(g_painted - start));
    }
    UnhookWindowsHookEx(hook);

    // Where the time goes: making the window with its controls, then
    // showing and painting it, without the modal loop.
    std::vector<double> built;
    std::vector<double> shown;
    for (int i = 0; i < opens; ++i) {
        ui::history_dlg::HistoryDialog rec;
        start = Clock::now();
        if (!ui::history_dlg::prepare_history_dialog(rec, *state, doc) ||
            !ui::history_dlg::build_history_dialog(rec))
            return 1;
        const auto made = Clock::now();
        ShowWindow(rec.hwnd, SW_SHOW);
        UpdateWindow(rec.hwnd);
        const auto painted_now = Clock::now();
        built.push_back(ms(made - start));
        shown.push_back(ms(painted_now - made));
        DestroyWindow(rec.hwnd);
    }

    std::printf("%d opens each:\n", opens);
    print("history dialog, call to the first painted list", painted);
    print("floor: rows, their texts and the first body, no window", floor);
    print("  making the window, its controls, rows and preview", built);
    print("  showing it and painting it at once", shown);
    std::printf("target: under 100 ms to the painted list\n");

    // The big log goes; the notes folder stays behind while the program
    // still watches it (a few bytes).
    std::error_code ec;
    fs::remove_all(folders.appdata, ec);
    return 0;
}
