// Speed of the editor's write path on a 5 MB note: typing, Backspace and
// Enter in the middle of the text, each a commit with its undo grouping, the
// cached positions and the image-reference index; then typing followed by
// the relayout the key handler asks for, with fixed character widths.
// Target under Wine: a keystroke's commit plus relayout under 2 ms median.

#include <cstdio>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/layout/layout_lines.h"
#include "editor/line_ops.h"
#include "editor/textpos.h"
#include "support/stats.h"
#include "support/timing.h"
#include "support/typing_clock.h"

using BenchClock = bench::Clock;

namespace {

std::string make_note(std::size_t bytes) {
    std::string text;
    int i = 0;
    // The size is tested before each line, so the note ends with a whole line and passes `bytes`
    // by less than one line.
    while (text.size() < bytes) {
        ++i;
        if (i % 40 == 0) {
            text += "![](20250102-" + std::to_string(100000 + i) + ".png){640,480}\n";
        } else if (i % 25 == 0) {
            text += "## 第" + std::to_string(i) + "节 Heading\n";
        } else {
            text += "今天的记录 line " + std::to_string(i) + ": some **bold** and *italic* words, 😀 done.\n";
        }
    }
    return text;
}

// Answers the layout with constants, so that no font call or image file adds to the times.
class FixedMeasure : public editor::LayoutMeasure {
public:
    std::uint64_t epoch() override { return 1; }
    // Only the code point counts, not the other two arguments: "a" is 8 wide, 字 (U+5B57) and the
    // emoji 16.
    std::int32_t char_width(std::uint8_t, editor::CharStyle, char32_t c) override {
        return c < 0x1100 ? 8 : 16;
    }
    std::int32_t space_width(std::uint8_t, editor::CharStyle) override { return 4; }
    std::int32_t line_height(std::uint8_t group) override { return group == 0 ? 20 : 28; }
    std::optional<editor::ImageSize> image_natural_size(std::string_view) override { return std::nullopt; }
};

// Runs `op` `count` times on one state, so each call edits what the one before left. next_key_time
// is called before the timer starts and a figure is stored after it is taken, so neither counts.
template <class Op>
bench::Spread measure(editor::EditorState& state, int count, Op op) {
    std::vector<double> ms;
    ms.reserve(count);
    for (int i = 0; i < count; ++i) {
        bench::next_key_time();
        const auto start = BenchClock::now();
        op(state, i);
        ms.push_back(bench::ms_since(start));
    }
    return bench::spread(std::move(ms));
}

void print(const char* what, const bench::Spread& f) {
    std::printf("%-28s median %.3f ms  p90 %.3f ms  max %.3f ms\n", what, f.median, f.p90, f.slowest);
}

}  // namespace

int main() {
    editor::EditorState state;
    state.clock = &bench::read_typing_clock;
    const auto load_start = BenchClock::now();
    editor::load_text(state, make_note(5u << 20));
    std::printf("note: %zu bytes, %llu characters, %zu image references; load %.1f ms\n", state.text.size(),
                static_cast<unsigned long long>(editor::char_count(state)), state.image_refs.size(),
                bench::ms_since(load_start));
    // Positions count characters, not bytes. Cursor and anchor are set together so that nothing is
    // selected.
    state.cursor = state.anchor = editor::char_count(state) / 2;

    print("type a character", measure(state, 2000, [](editor::EditorState& s, int i) {
              editor::insert_text(s, i % 3 == 0 ? "字" : "a");
          }));
    print("Backspace", measure(state, 1000, [](editor::EditorState& s, int) { editor::delete_backward(s); }));
    print("Enter (forced step)",
          measure(state, 200, [](editor::EditorState& s, int) { editor::insert_newline(s, false, true); }));
    // The caret goes back to character 3 before each key, so that every insertion has nearly the
    // whole note behind it.
    print("type at the start", measure(state, 500, [](editor::EditorState& s, int) {
              s.cursor = s.anchor = 3;
              editor::insert_text(s, "x");
          }));

    FixedMeasure measure_widths;
    editor::TextLayoutParams params;
    params.view_w = 1000;
    params.view_h = 800;
    params.padding = 8;
    params.line_height = 20;
    params.wrap = true;
    state.view_width = params.view_w;
    state.view_height = params.view_h;
    // Timed by itself, so that the run below measures only relayouts that follow an edit.
    const auto first_layout = BenchClock::now();
    editor::layout_lines(state, measure_widths, params);
    std::printf("first layout %.1f ms, %zu visual lines\n", bench::ms_since(first_layout),
                state.lines.size());
    // The run before left the caret near the start, so it is put back in the middle.
    state.cursor = state.anchor = editor::char_count(state) / 2;
    print("type + relayout", measure(state, 1000, [&](editor::EditorState& s, int i) {
              editor::insert_text(s, i % 3 == 0 ? "字" : "a");
              editor::layout_lines(s, measure_widths, params);
              editor::scroll_caret_into_view(s);
          }));
    return 0;
}
