// A full paint of the navigation panel on a storage folder of 2,000 topics
// in five levels (all expanded) and 5,000 diary days (the diary section
// open, every year and month unfolded), beside the floor: one bare listing
// of the same tree.
// Run: build/wine/wine-run.sh build/bench/nav_panel_bench.exe

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "editor/fonts/font_set.h"
#include "storage/atomic_write.h"
#include "storage/diary.h"
#include "storage/meta/meta.h"
#include "storage/nav/nav_state.h"
#include "storage/topics/topic_tree.h"
#include "support/big_storage.h"
#include "support/sample_note.h"
#include "support/stats.h"
#include "support/temp_folder.h"
#include "support/timing.h"
#include "ui/layout.h"
#include "ui/nav/outline_memo.h"
#include "ui/nav/panel_paint.h"
#include "ui/nav/rows.h"
#include "ui/nav/run_action.h"

namespace fs = std::filesystem;

namespace {

// Times run the given number of times through bench::time_runs and prints the fastest and the
// median on one line. The median is returned so that main can divide figures by the floor; callers
// that only want the printed line drop it. The 62-character label column is repeated in the
// hand-written printf calls below, so change them together.
template <class F>
double measure(const char* what, int runs, F&& run) {
    const std::vector<double> ms = bench::time_runs(runs, run);
    const double median = bench::median(ms);
    std::printf("%-62s min %8.2f ms   median %8.2f ms   (%d runs)\n", what, bench::fastest(ms), median, runs);
    return median;
}

}  // namespace

int main() {
    const fs::path root = bench::unique_temp_folder("velloran-nav-bench");
    auto opened = storage::open_storage(root);
    if (!opened.ok()) {
        std::fprintf(stderr, "cannot open %s\n", opened.error().text().c_str());
        return 1;
    }
    const storage::Storage storage = opened.value();
    const std::vector<fs::path> files = bench::build_topics(root, 2000);
    bench::give_metadata(storage, files);
    bench::build_diary(root, 5000);

    auto* state = new app::AppState();  // never freed, as in the program
    app::use_storage(state->notes, storage);
    state->view.fonts = editor::build_font_set(96, 15.0f, "Microsoft YaHei UI");
    // Set before the first paint, so every paint below includes the diary's rows.
    state->nav_panel.diary_expanded = true;
    // A deep topic open, so its outline is listed too.
    state->notes.open_doc = storage::OpenDoc{files.back(), storage::DocId::topic({}), {}};
    // The document opened above carries an empty topic path for the moment. This untimed listing
    // supplies a real path for its id, which the paints and the topic rows read later.
    std::vector<std::pair<storage::TopicPath, fs::path>> all;
    storage::list_all_topics(storage, {}, all);
    std::printf("topics: %zu, diary days: 5000\n", all.size());
    state->notes.open_doc->id = storage::DocId::topic(all.back().first);
    // Three heading lines at three depths, ending in a line feed. Characters appended later
    // therefore form a body line of their own and leave the headings as they are.
    state->editor.text = "# One\ntext\n## Two\nmore\n### Three\n";

    const ui::Rect client{0, 0, 1400, 900};
    const ui::LayoutMetrics m =
        ui::layout_metrics(96, state->view.fonts.line_height, state->view.fonts.small_line_height, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // A negative height makes the bitmap top-down, with row 0 at the top.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
    SetBkMode(dc, TRANSPARENT);

    const double floor = measure("floor: bare listing (list_all_topics + diary_tree)", 9, [&] {
        // A fresh vector for each run, so growing the list is part of the floor.
        std::vector<std::pair<storage::TopicPath, fs::path>> listed;
        storage::list_all_topics(storage, {}, listed);
        (void)storage::diary_tree(root);
    });
    const double literal = measure("paint listing everything afresh (rows rebuilt from disk)", 9, [&] {
        // Called inside the timed body, before every paint, so that none of the nine runs can use
        // the listings of the run before.
        ui::nav::tree_changed(*state);
        // Each paint starts from an empty set of regions. The count printed near the end relies on
        // this: it is the number left by the last paint, not a sum over hundreds of them.
        ui::nav::clear_regions(state->regions);
        ui::nav::paint_nav_panel(*state, dc, m, client);
    });
    // Has to follow the measurement above, whose last paint leaves the listings in place. No
    // tree_changed call comes between, so these runs show the cost of painting alone.
    const double warm = measure("paint with the listings kept (every later paint)", 201, [&] {
        ui::nav::clear_regions(state->regions);
        ui::nav::paint_nav_panel(*state, dc, m, client);
    });
    measure("paint after typing a character into the open topic", 201, [&] {
        // The append is timed too. The text grows by one character per run, 201 in all, so each
        // paint sees a text that differs from the previous one.
        state->editor.text += "x";
        state->editor.cursor = state->editor.text.size();
        ui::nav::clear_regions(state->regions);
        ui::nav::paint_nav_panel(*state, dc, m, client);
    });
    // An autosave of the open topic: the file and meta.txt are written, the
    // change reports arrive (not timed), then the paint.
    std::vector<double> after_save;
    // Written out instead of using measure, because that would time the writes and the wait along
    // with the paint.
    for (int i = 0; i < 9; ++i) {
        (void)storage::write_file_atomic(files.back(), "saved " + std::to_string(i));
        (void)storage::meta::meta_put(storage, files.back(), 1, base::datetime::now_local(), std::nullopt);
        // Gives the change reports time to arrive before the clock starts.
        Sleep(200);
        const auto start = bench::Clock::now();
        ui::nav::clear_regions(state->regions);
        ui::nav::paint_nav_panel(*state, dc, m, client);
        after_save.push_back(bench::ms_since(start));
    }
    std::printf("%-62s min %8.2f ms   median %8.2f ms   (%d runs)\n",
                "paint after an autosave of the open topic", bench::fastest(after_save),
                bench::median(after_save), 9);
    // The open topic is a 5 MB note: typing changes its outline's input.
    state->editor.text = bench::make_note(5u << 20);
    std::vector<double> typed;
    for (int i = 0; i < 31; ++i) {
        // Inserting in the middle moves about half of the 5 MB, which would blur the paint's own
        // time if it were inside the clock.
        state->editor.text.insert(state->editor.text.size() / 2, "x");  // the editor's part, not timed
        const auto start = bench::Clock::now();
        ui::nav::clear_regions(state->regions);
        ui::nav::paint_nav_panel(*state, dc, m, client);
        typed.push_back(bench::ms_since(start));
    }
    std::printf("%-62s min %8.2f ms   median %8.2f ms   (%d runs)\n",
                "paint after typing into a 5 MB open topic", bench::fastest(typed), bench::median(typed), 31);
    {
        // A memo of its own, filled once before the loop, so the loop times updates after a
        // one-character change and not the first build.
        ui::nav::OutlineMemo outline;
        (void)ui::nav::update_outline(outline, state->editor.text);
        // Works on a copy, so the text held by the editor stays as the last paint saw it.
        std::string text = state->editor.text;
        std::vector<double> ms;
        for (int i = 0; i < 31; ++i) {
            text.insert(text.size() / 2, "x");
            const auto start = bench::Clock::now();
            (void)ui::nav::update_outline(outline, text);
            ms.push_back(bench::ms_since(start));
        }
        std::printf("%-62s min %8.2f ms   median %8.2f ms   (%zu headings)\n",
                    "  of which: the outline brought up to date", bench::fastest(ms), bench::median(ms),
                    outline.headings.size());
    }
    measure("  floor: one pass over the 5 MB text (count its line feeds)", 31, [&] {
        // The volatile store keeps the compiler from dropping a count that nothing else reads.
        volatile std::size_t lines = std::count(state->editor.text.begin(), state->editor.text.end(), '\n');
        (void)lines;
    });
    std::printf("regions of one paint: %zu\n", state->regions.hit_regions.size());
    // The inputs point into state, so they are valid only while it lives, and open_doc must hold a
    // value when its id is taken.
    ui::nav::TopicRowInputs in;
    in.cache = &state->nav_panel.cache;
    in.topics = &state->notes.topics_store;
    in.nav = &state->notes.nav;
    in.open_doc = &state->notes.open_doc->id;
    in.text = state->editor.text;
    in.row_h = m.row_h;
    in.small_row_h = m.small_row_h;
    std::size_t rows = 0;
    measure("  of which: topic rows from the kept listings", 51,
            [&] { rows = ui::nav::build_topics_section_rows(in).size(); });
    measure("  of which: diary rows from the kept listing", 51, [&] {
        (void)ui::nav::build_diary_rows(
            ui::nav::cached_diary_tree(state->nav_panel.cache, state->notes.diary_store), state->notes.nav,
            std::nullopt, m.row_h);
    });
    std::printf("topic rows: %zu\n", rows);
    // Both ratios divide medians by the floor's median. A kept-listing paint of 0.2 ms against a
    // floor of 40 ms prints 0.0050, hence the four decimals.
    std::printf("kept-listing paint / floor: %.4f   afresh paint / floor: %.2f\n", warm / floor,
                literal / floor);

    // The device context goes first, because a bitmap cannot be deleted while it is selected into
    // one.
    DeleteDC(dc);
    DeleteObject(bitmap);
    // With an error code, a failed removal does not throw and the run still ends normally.
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
