// The layout of any text with every mark-up over the fake measurer: every
// visual line lies inside the text, in order, and its pixel offsets grow.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "editor/layout/text_layout.h"
#include "editor_layout/fake_measure.h"
#include "history/log_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    editor::TextLayoutParams params;
    params.view_w = 40 + (data[0] & 0x7F) * 8;
    params.view_h = 400;
    params.padding = 8;
    params.line_height = 20;
    params.wrap = (data[1] & 1) != 0;
    params.gutter = (data[1] & 2) != 0 ? 30 : 0;
    // The editor only ever holds valid UTF-8.
    const std::string text =
        history::utf8_lossy(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));

    editor_test::FakeMeasure measure;
    measure.natural["a.png"] = editor::ImageSize{64, 48};
    editor::LayoutMemory memory;
    // The fake measurer's widths never change: measured once for all inputs,
    // as the program keeps them, instead of filling fresh tables every time.
    static editor::WidthMemo widths;
    std::swap(memory.widths, widths);
    std::vector<editor::VisualLine> lines;
    (void)editor::rebuild_lines(text, params, std::nullopt, measure, memory, lines);
    FUZZ_CHECK(!lines.empty());

    std::uint64_t prev_end_byte = 0;
    std::uint64_t prev_end_char = 0;
    std::int32_t prev_y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        editor::shape_segment(text, measure, memory, lines, i);
        const editor::VisualLine& line = lines[i];
        FUZZ_CHECK(line.start_byte <= line.end_byte && line.end_byte <= text.size());
        FUZZ_CHECK(line.start_char <= line.end_char);
        FUZZ_CHECK(line.start_byte >= prev_end_byte && line.start_char >= prev_end_char);
        FUZZ_CHECK(line.y >= prev_y && line.height >= 0);
        if (!line.x.empty()) {
            FUZZ_CHECK(line.x.front() == 0);
            for (std::size_t k = 1; k < line.x.size(); ++k) FUZZ_CHECK(line.x[k] >= line.x[k - 1]);
        }
        for (const auto& run : line.runs) FUZZ_CHECK(run.start <= run.end);
        prev_end_byte = line.end_byte;
        prev_end_char = line.end_char;
        prev_y = line.y;
    }
    std::swap(memory.widths, widths);
    return 0;
}
