/*
 * Checks the conversions between character positions, byte offsets and line bounds in UTF-8 text.
 * The plain functions are compared with fixed tables that include positions past the end, which
 * clamp. The cached Positions object is then compared with those plain functions on random text,
 * so the last test is only as good as the tables before it.
 */
#include "editor/textpos.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

using editor::char_slice;
using editor::insert_at_char;
using editor::line_end;
using editor::line_start;

// A line's end is the position of its LF, and a position on the LF belongs to the line it ends. So
// "ab\ncd" at 2 gives 0 to 2, and at 3 gives 3 to 5. A text ending in an LF has one more, empty
// line: "x\n" at 2 gives 2 to 2.
TEST(TextPos, LineBoundsCountCharactersAndClampToTheEnd) {
    struct Case {
        std::string text;
        std::uint64_t p;
        std::uint64_t start;
        std::uint64_t end;
    } cases[] = {
        {"", 0, 0, 0},
        {"", 5, 0, 0},
        {"abc", 0, 0, 3},
        {"abc", 3, 0, 3},
        {"abc", 99, 0, 3},
        {"ab\ncd", 2, 0, 2},  // on the LF itself
        {"ab\ncd", 3, 3, 5},
        {"ab\ncd", 5, 3, 5},
        {"中文\n第二行", 1, 0, 2},
        {"中文\n第二行", 4, 3, 6},
        {"中文\n第二行", 100, 3, 6},
        {"😀😀\n😀", 2, 0, 2},
        {"😀😀\n😀", 4, 3, 4},
        {"a\r\nb", 1, 0, 2},  // the CR belongs to the line
        {"a\r\nb", 3, 3, 4},
        {"\n\n", 1, 1, 1},
        {"\n\n", 2, 2, 2},
        {"x\n", 2, 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line_start(c.text, c.p), c.start) << c.text << " @" << c.p;
        EXPECT_EQ(line_end(c.text, c.p), c.end) << c.text << " @" << c.p;
    }
}

// Both ends of a slice are clamped, so 2 to 9 in "abc" gives "c", and an insert past the end
// appends.
TEST(TextPos, SlicesAndInsertsInCharacters) {
    struct Case {
        std::string text;
        std::uint64_t a;
        std::uint64_t b;
        std::string slice;
        std::string inserted;  // "<>" put at a
    } cases[] = {
        {"", 0, 0, "", "<>"},         {"", 3, 9, "", "<>"},        {"abc", 1, 2, "b", "a<>bc"},
        {"abc", 2, 9, "c", "ab<>c"},  {"abc", 3, 3, "", "abc<>"},  {"中文字", 1, 3, "文字", "中<>文字"},
        {"a😀b", 1, 2, "😀", "a<>😀b"},  {"a😀b", 2, 3, "b", "a😀<>b"}, {"x\r\ny", 1, 3, "\r\n", "x<>\r\ny"},
        {"end", 50, 60, "", "end<>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(char_slice(c.text, c.a, c.b), c.slice) << c.text;
        EXPECT_EQ(insert_at_char(c.text, c.a, "<>"), c.inserted) << c.text;
    }
}

TEST(TextPos, ByteOffsetsAndCharactersAt) {
    const std::string text = "a中😀\r\n";
    // The characters take 1, 3, 4, 1 and 1 bytes. Position 5 is the end, at byte 10, and position
    // 6 stays there.
    const std::size_t bytes[] = {0, 1, 4, 8, 9, 10, 10};
    const char32_t chars[] = {U'a', U'中', U'😀', U'\r', U'\n', editor::kNoChar, editor::kNoChar};
    for (std::uint64_t p = 0; p < 7; ++p) {
        EXPECT_EQ(editor::byte_offset(text, p), bytes[p]) << p;
        EXPECT_EQ(editor::char_at(text, p), chars[p]) << p;
    }
    EXPECT_EQ(editor::char_count(text), 5u);
    EXPECT_EQ(editor::count_chars(std::string(1000, 'x') + "中文😀"), 1003u);
}

TEST(TextPos, CachedConversionsAgreeWithWalkingFromTheStart) {
    std::string text;
    const char* fragments[] = {"a", "中", "😀", "\r\n", "\n", "é", " "};
    // The fixed seed gives the same text and positions on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) text += fragments[rng() % 7];
    editor::PositionCache cache;
    // All queries below share this one cache, so each starts from what the last one left in it.
    editor::Positions pos(text, cache);
    const std::uint64_t n = editor::char_count(text);
    ASSERT_EQ(pos.count(), n);
    for (int i = 0; i < 2000; ++i) {
        // Mostly small steps, as a caret makes them, now and then a jump.
        const std::uint64_t p = i % 10 == 0 ? rng() % (n + 5) : (cache.pos + rng() % 7) % (n + 3);
        ASSERT_EQ(pos.byte(p), editor::byte_offset(text, p)) << p;
        ASSERT_EQ(pos.line_start(p), line_start(text, p)) << p;
        ASSERT_EQ(pos.line_end(p), line_end(text, p)) << p;
        // Positions past the end map to the last byte offset, so the way back can only give n.
        ASSERT_EQ(pos.pos_of_byte(editor::byte_offset(text, p)), std::min(p, n)) << p;
        ASSERT_EQ(pos.inside_cr_lf(p),
                  p > 0 && editor::char_at(text, p) == U'\n' && editor::char_at(text, p - 1) == U'\r');
    }
}

}  // namespace
