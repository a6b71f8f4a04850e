// Figures for the editor's view with real GDI fonts: typing one character
// into a 5 MB note (commit plus relayout, wrap on and off), a relayout of
// every line for comparison, loading a 10 MB note to its first laid-out
// screen, and the memory held for that note.
// Targets: typing under 2 ms median; first screen under 100 ms; memory under
// three times the text size.

#include <windows.h>

#include <objbase.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/fonts/font_measure.h"
#include "editor/fonts/font_set.h"
#include "editor/fonts/layout_lines_gdi.h"
#include "editor/fonts/text_measurer.h"
#include "editor/layout/layout_lines.h"
#include "editor/layout/text_layout.h"
#include "support/sample_note.h"
#include "support/stats.h"
#include "support/timing.h"
#include "support/typing_clock.h"

using BenchClock = bench::Clock;
using bench::median;
using bench::ms_since;

namespace {

editor::TextLayoutParams view(bool wrap) {
    editor::TextLayoutParams p;
    p.view_w = 1200;
    p.view_h = 800;
    p.padding = 8;
    p.gutter = 0;
    p.line_height = 21;
    p.scale = 1.0f;
    p.wrap = wrap;
    return p;
}

std::uint64_t private_bytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    return counters.PagefileUsage;
}

// Bytes the layout holds for the lines of a note.
std::uint64_t layout_bytes(const editor::EditorState& state) {
    std::uint64_t n = state.lines.capacity() * sizeof(editor::VisualLine);
    const std::vector<editor::StyleRun>* counted = nullptr;  // the segments of a line share their runs
    for (const auto& v : state.lines) {
        n += v.x.capacity() * sizeof(std::int32_t);
        if (!v.runs.empty() && &v.runs.list() != counted) {
            counted = &v.runs.list();
            n += v.runs.list().capacity() * sizeof(editor::StyleRun) + 32;
        }
        if (v.image) n += sizeof(editor::LineImage) + v.image->path.capacity() + 32;
    }
    return n + state.layout_memory.fence_at_line.capacity() * sizeof(std::uint32_t);
}

void typing(editor::FontSet& fonts, editor::TextMeasurer& measurer, bool wrap, bool full_relayout) {
    editor::EditorState state;
    state.clock = &bench::read_typing_clock;
    editor::load_text(state, bench::make_note(5u << 20));
    const editor::TextLayoutParams p = view(wrap);
    state.view_width = p.view_w;
    state.view_height = p.view_h;
    editor::layout_lines(state, measurer, fonts, p);
    state.cursor = state.anchor = state.lines[state.lines.size() / 2].start_char + 3;
    state.scroll_to_char = state.cursor;
    editor::layout_lines(state, measurer, fonts, p);

    std::vector<double> times;
    const int keys = full_relayout ? 15 : 400;
    for (int i = 0; i < keys; ++i) {
        bench::next_key_time();
        const auto start = BenchClock::now();
        editor::insert_text(state, i % 2 ? "字" : "a");
        if (full_relayout) editor::note_full_relayout(state.layout_memory);
        editor::layout_lines(state, measurer, fonts, p);
        editor::scroll_caret_into_view(state);
        times.push_back(ms_since(start));
    }
    std::printf(
        "typing into a 5 MB note, wrap %s, %s: median %.3f ms, 90th percentile %.3f ms, slowest %.3f ms "
        "(%d keys)\n",
        wrap ? "on " : "off", full_relayout ? "every line laid out" : "incremental", median(times),
        bench::p90(times), bench::slowest(times), keys);
}

// One paragraph of `bytes` with emphasis, CJK and a surrogate pair, between
// a few short lines.
std::string long_paragraph_note(std::size_t bytes) {
    const std::string sentence = "Plain words, **bold words** and *italic ones*, 中文的句子 😀; ";
    std::string paragraph;
    while (paragraph.size() < bytes) paragraph += sentence;
    return "# Notes\nbefore\n" + paragraph + "\nafter\n";
}

// Typing into the middle of one long wrapped paragraph: the paragraph is laid
// out again at each key and its segments near the view shaped. The floor is
// the bare work every key must do, one layout of that paragraph alone.
void typing_in_paragraph(editor::FontSet& fonts, editor::TextMeasurer& measurer, std::size_t bytes) {
    editor::EditorState state;
    state.clock = &bench::read_typing_clock;
    editor::load_text(state, long_paragraph_note(bytes));
    const editor::TextLayoutParams p = view(true);
    state.view_width = p.view_w;
    state.view_height = p.view_h;
    editor::layout_lines(state, measurer, fonts, p);
    const std::size_t middle = state.lines.size() / 2;
    state.cursor = state.anchor = state.lines[middle].start_char + 3;
    state.scroll_to_char = state.cursor;
    editor::layout_lines(state, measurer, fonts, p);
    const std::size_t segments = state.lines.size();

    std::vector<double> times;
    for (int i = 0; i < 30; ++i) {
        bench::next_key_time();
        const auto start = BenchClock::now();
        editor::insert_text(state, i % 2 ? "字" : "a");
        editor::layout_lines(state, measurer, fonts, p);
        editor::scroll_caret_into_view(state);
        times.push_back(ms_since(start));
    }

    const std::string paragraph = state.text.substr(
        state.lines[2].start_byte, state.lines[segments - 3].end_byte - state.lines[2].start_byte);
    editor::FontLayoutMeasure measure(fonts, measurer, editor::FontLayoutMeasure::NaturalSize{}, 0);
    std::vector<double> floor;
    editor::LayoutMemory memory;  // its width tables stay filled, as the editor's do
    for (int i = 0; i < 10; ++i) {
        memory.laid = false;
        std::vector<editor::VisualLine> lines;
        const auto start = BenchClock::now();
        (void)editor::rebuild_lines(paragraph, p, std::nullopt, measure, memory, lines);
        floor.push_back(ms_since(start));
    }
    std::printf(
        "typing into one wrapped paragraph of %zu KB (%zu segments): median %.3f ms, slowest %.3f ms; "
        "floor (laying the paragraph out once) %.3f ms; ratio %.2f\n",
        bytes >> 10, segments, median(times), bench::slowest(times), median(floor),
        median(floor) > 0 ? median(times) / median(floor) : 0);
}

}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    editor::FontSet fonts = editor::build_font_set(96, 12.0f, "");
    editor::TextMeasurer measurer;

    for (const bool wrap : {false, true}) {
        typing(fonts, measurer, wrap, false);
        typing(fonts, measurer, wrap, true);
    }
    for (const std::size_t kb : {64, 256, 1024}) typing_in_paragraph(fonts, measurer, kb << 10);

    for (const bool wrap : {false, true}) {
        std::vector<double> loads, screens;
        double held = 0, lines_held = 0;
        std::size_t size = 0, segments = 0;
        for (int run = 0; run < 5; ++run) {
            measurer.clear();  // the first screen measures from nothing
            const std::uint64_t before = private_bytes();
            std::string note = bench::make_note(10u << 20);  // counted: the editor holds this text
            size = note.size();
            const auto start = BenchClock::now();
            auto state = std::make_unique<editor::EditorState>();
            const editor::TextLayoutParams p = view(wrap);
            state->view_width = p.view_w;
            state->view_height = p.view_h;
            editor::load_text(*state, std::move(note));
            loads.push_back(ms_since(start));
            editor::layout_lines(*state, measurer, fonts, p);
            screens.push_back(ms_since(start));
            held = static_cast<double>(private_bytes() - before);
            lines_held = static_cast<double>(layout_bytes(*state));
            segments = state->lines.size();
        }
        std::printf(
            "10 MB note (%zu bytes), wrap %s: first laid-out screen median %.1f ms (fastest %.1f; loading "
            "the text alone %.1f); %zu visual lines; memory held %.1f MB (%.2f x the text), of which the "
            "layout's lines %.1f MB\n",
            size, wrap ? "on " : "off", median(screens), *std::min_element(screens.begin(), screens.end()),
            median(loads), segments, held / 1048576.0, held / static_cast<double>(size),
            lines_held / 1048576.0);
    }
    editor::release_font_set(std::move(fonts));
    return 0;
}
