// Long random runs of keys over texts with CR LF line ends, image lines,
// Chinese text and emoji, laid out after every key as the main window does.

#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "editor/format_ops.h"
#include "editor/imageline/image_line.h"
#include "editor/insert_ops.h"
#include "editor/line_ops.h"
#include "editor/search.h"
#include "editor/undo.h"
#include "model_fixture.h"

namespace {

using model_test::make_state;
using model_test::relayout;

// Failure messages go through a console that stops at the first non-ASCII byte.
std::string ascii(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        // Where char is signed, a byte above 0x7F would otherwise be negative and print as more
        // than two hex digits, too long for the buffer.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F) {
            out.push_back(ch);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        }
    }
    return out;
}

std::size_t lone_crs(std::string_view text) {
    std::size_t n = 0;
    // A CR at the very end counts as well: "a\r\r\n" holds one, "a\r" also one.
    for (std::size_t i = 0; i < text.size(); ++i)
        n += text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
    return n;
}

std::size_t image_lines(std::string_view text) {
    std::size_t n = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t lf = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        // The CR belongs to the line end, so it must go before the line is parsed.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        n += editor::parse_image_line(line) ? 1 : 0;
        // The last line is counted before the return, even if no line feed follows it.
        if (lf == std::string_view::npos) return n;
        pos = lf + 1;
    }
}

TEST(Keystrokes, RandomRunsKeepTheCaretLineEndsAndImageLinesSound) {
    const char* typed[] = {"a", "中", "😀", " ", "*", "**", "#", "\t", "文字", "_"};
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        // std::mt19937 gives the same numbers everywhere, so the seed and step in a failure
        // message are enough to replay it. Even seeds use a wrap width of 5, odd ones 0.
        std::mt19937 rng(seed);
        auto state = make_state("第一行\r\n![](a.png)\r\n\r\n**粗体** and *it*\r\n![](b.png){10,10}\nend 😀",
                                0, seed % 2 == 0 ? 5 : 0);
        for (int step = 0; step < 1500; ++step) {
            // Comes before the values below are read, because it can move the caret and the checks
            // must compare with the state the key really acts on.
            editor::leave_image_line(state);
            const std::string before = state.text;
            // Replacing a selection may rightly remove image lines, so the last two checks skip
            // such steps.
            const bool selected = state.cursor != state.anchor;
            const bool extend = rng() % 4 == 0;
            // Must match the number of cases. Four of the 24 type text, so that is one step in
            // six.
            const unsigned key = rng() % 24;
            bool plain_edit = false;  // may neither split CR LF nor break image lines
            switch (key) {
                case 0:
                case 1:
                case 2:
                case 3:
                    editor::insert_text(state, typed[rng() % 10]);
                    plain_edit = true;
                    break;
                case 4:
                    editor::delete_backward(state);
                    plain_edit = true;
                    break;
                case 5:
                    editor::delete_forward(state);
                    plain_edit = true;
                    break;
                case 6:
                    editor::insert_newline(state, rng() % 2 == 0, true);
                    plain_edit = true;
                    break;
                case 7:
                    editor::move_horizontal(state, rng() % 2 == 0, extend);
                    break;
                case 8:
                    editor::move_vertical(state, rng() % 2 == 0, extend);
                    break;
                case 9:
                    editor::move_home_end(state, rng() % 2 == 0, extend);
                    break;
                case 10:
                    editor::move_word(state, rng() % 2 == 0, extend);
                    break;
                case 11:
                    editor::page_move(state, rng() % 2 == 0, extend);
                    break;
                case 12:
                    editor::delete_word(state, rng() % 2 == 0);
                    plain_edit = true;
                    break;
                case 13:
                    editor::indent_lines(state, rng() % 2 == 0);
                    break;
                case 14:
                    editor::duplicate_line(state);
                    break;
                case 15:
                    // Can remove an image line as a whole, so it does not count as a plain edit.
                    editor::delete_line(state);
                    break;
                case 16:
                    editor::move_line(state, rng() % 2 == 0);
                    break;
                case 17:
                    editor::toggle_marker(state, rng() % 2 == 0 ? "*" : "**");
                    break;
                case 18:
                    // Covers levels 0 to 6, where 0 is handled as 1.
                    editor::toggle_heading(state, static_cast<int>(rng() % 7));
                    break;
                case 19:
                    // Goes back to an older text, which may hold fewer image lines than the
                    // current one, so it is left out of the comparison too.
                    editor::undo(state);
                    break;
                case 20:
                    editor::redo(state);
                    break;
                case 21:
                    editor::insert_image_line(state, "c.png", std::nullopt, 400);
                    break;
                case 22:
                    editor::insert_tab(state, false);
                    plain_edit = true;
                    break;
                case 23:
                    editor::move_to_text_edge(state, rng() % 2 == 0, extend);
                    break;
            }
            // The width must be the one given to make_state. Without this step the next move would
            // work with visual lines of the text before the edit.
            relayout(state, seed % 2 == 0 ? 5 : 0);
            const std::uint64_t n = editor::char_count(state.text);
            // The count the state reports has to agree with a fresh count of its text, since caret
            // positions are limited by it.
            ASSERT_EQ(editor::char_count(state), n) << seed << "/" << step;
            ASSERT_LE(state.cursor, n) << seed << "/" << step << " key " << key;
            ASSERT_LE(state.anchor, n) << seed << "/" << step << " key " << key;
            ASSERT_LE(state.undo_stack.size(), editor::kUndoLimit);
            // These are the moves by character, line, Home or End, word and page. The range
            // follows the case numbers above, so renumbering them changes what is checked.
            if (key >= 7 && key <= 11) {
                ASSERT_FALSE(editor::positions(state).inside_cr_lf(state.cursor))
                    << seed << "/" << step << " key " << key << " at " << state.cursor;
            }
            if (plain_edit && !selected) {
                // Compared with the text before the key and not with zero, because earlier steps
                // that are not held to this rule may have left a lone CR.
                ASSERT_LE(lone_crs(state.text), lone_crs(before)) << seed << "/" << step << " key " << key;
                // More image lines are fine, as typing or deleting can complete one; losing one is
                // not.
                ASSERT_GE(image_lines(state.text), image_lines(before))
                    << seed << "/" << step << " key " << key << "\n"
                    << ascii(before) << "\n"
                    << ascii(state.text) << " @" << state.cursor;
            }
        }
    }
}

}  // namespace
