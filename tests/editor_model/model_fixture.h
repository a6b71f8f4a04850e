#pragma once
// Small helpers for the editor model tests: a clock the test sets, and a
// stand-in layout with fixed character widths.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"

namespace model_test {

struct TestClock {
    static inline editor::Clock::time_point now{std::chrono::hours(1)};
    static editor::Clock::time_point read() { return now; }
    static void advance(std::chrono::nanoseconds d) { now += d; }
};

inline constexpr std::int32_t kCharWidth = 10;

// One visual line per logical line, or segments of `wrap` characters when it
// is above 0; every character kCharWidth wide except CR, image lines by
// their own parser. No emphasis runs.
std::vector<editor::VisualLine> simple_layout(std::string_view text, std::size_t wrap = 0);

// A state holding `text` with the caret at `cursor`, laid out by simple_layout
// and driven by TestClock.
editor::EditorState make_state(std::string_view text, std::uint64_t cursor, std::size_t wrap = 0);
void relayout(editor::EditorState& state, std::size_t wrap = 0);

// The text with "|" at the caret and, when there is a selection, "^" at the anchor.
std::string marked(const editor::EditorState& state);

// One row of a caret table: the text, the caret before, the marked text after.
struct CaretCase {
    std::string text;
    std::uint64_t cursor;
    std::string want;
};
// Runs `op` on each row's state (laid out with `wrap`) and checks the marked result.
void run_caret_cases(const std::vector<CaretCase>& cases, void (*op)(editor::EditorState&),
                     std::size_t wrap = 0);

}  // namespace model_test
