/*
 * Builds editor states that tests can drive without a real text renderer. make_state installs the
 * test clock, loads the text, places the caret and gives the state a layout of fixed-width
 * characters. run_caret_cases then applies an operation to a new state for each row and compares
 * the result as marked text. The layout is computed once, so a test that needs it after an edit
 * has to call relayout again.
 */
#include "model_fixture.h"

#include <gtest/gtest.h>

#include "editor/imageline/image_line.h"
#include "editor/textpos.h"

namespace model_test {

// Walks the text one LF at a time, advancing a character position and a byte position together.
// The loop ends only after a line without an LF, so "" gives one line and "a\n" gives two, the
// last one empty.
std::vector<editor::VisualLine> simple_layout(std::string_view text, std::size_t wrap) {
    std::vector<editor::VisualLine> out;
    std::uint64_t start = 0;
    std::size_t byte = 0;
    std::uint32_t line_no = 1;
    std::int32_t y = 0;
    while (true) {
        const std::size_t lf = text.find('\n', byte);
        const std::string_view line =
            text.substr(byte, lf == std::string_view::npos ? std::string_view::npos : lf - byte);
        std::string_view bare = line;
        // The CR is dropped only for the image parser; the counts and end positions below still
        // include it.
        if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
        const std::uint64_t count = editor::char_count(line);
        if (auto image = editor::parse_image_line(bare)) {
            editor::VisualLine v;
            v.image = std::make_shared<const editor::LineImage>(
                editor::LineImage{image->path, image->alt, image->size, 100, 50});
            v.x = {0};
            v.start_char = start;
            v.end_char = start + count;
            v.start_byte = byte;
            v.end_byte = byte + line.size();
            v.y = y;
            v.height = 60;
            v.line_no = line_no;
            v.first_segment = true;
            y += v.height;
            out.push_back(v);
        } else {
            std::uint64_t segment = 0;
            // The body runs once even when count is 0, so an empty line still gets a visual line
            // for the caret. With 5 characters and a wrap of 2 the segments are 2, 2 and 1 long.
            do {
                const std::uint64_t len =
                    wrap == 0 ? count - segment : std::min<std::uint64_t>(wrap, count - segment);
                editor::VisualLine v;
                // Holds one more edge than there are characters: "ab" gives 0, 10, 20. A CR
                // repeats the edge before it.
                v.x.push_back(0);
                for (std::uint64_t k = 0; k < len; ++k) {
                    const char32_t c = editor::char_at(line, segment + k);
                    v.x.push_back(v.x.back() + (c == '\r' ? 0 : kCharWidth));
                }
                v.start_char = start + segment;
                v.end_char = start + segment + len;
                v.start_byte = byte + editor::byte_offset(line, segment);
                v.end_byte = byte + editor::byte_offset(line, segment + len);
                v.offset_in_line = segment;
                v.y = y;
                v.height = 20;
                v.width = v.x.back();
                v.line_no = line_no;
                v.first_segment = segment == 0;
                y += v.height;
                out.push_back(v);
                segment += len;
            } while (segment < count);
        }
        if (lf == std::string_view::npos) break;
        // The LF is in no line's count, so both positions step over it here.
        start += count + 1;
        byte = lf + 1;
        ++line_no;
    }
    return out;
}

void relayout(editor::EditorState& state, std::size_t wrap) {
    state.lines = simple_layout(state.text, wrap);
    state.laid_line_height = 20;
    state.relayout = false;
}

editor::EditorState make_state(std::string_view text, std::uint64_t cursor, std::size_t wrap) {
    editor::EditorState state;
    // Set before the load, so that a time taken from then on is the test's.
    state.clock = &TestClock::read;
    editor::load_text(state, std::string(text));
    // Both are set, so there is no selection, and the caret is not clamped to the text here.
    state.cursor = state.anchor = cursor;
    relayout(state, wrap);
    return state;
}

std::string marked(const editor::EditorState& state) {
    std::string out;
    const std::uint64_t n = editor::char_count(state.text);
    // Runs to n inclusive, so a caret at the end is marked too. One beyond the end would leave no
    // mark at all.
    for (std::uint64_t p = 0; p <= n; ++p) {
        if (p == state.anchor && state.anchor != state.cursor) out += "^";
        if (p == state.cursor) out += "|";
        if (p < n) out += editor::char_slice(state.text, p, p + 1);
    }
    return out;
}

void run_caret_cases(const std::vector<CaretCase>& cases, void (*op)(editor::EditorState&),
                     std::size_t wrap) {
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor, wrap);
        op(state);
        EXPECT_EQ(marked(state), c.want) << c.text << " @" << c.cursor;
    }
}

}  // namespace model_test
