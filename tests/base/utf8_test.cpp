/*
 * Checks trimming, decoding, counting, conversion to and from UTF-16, and quoting of UTF-8 text.
 * Positions are byte offsets while lengths count scalar values, and the tests mix characters of
 * one, three and four bytes to keep the two apart.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace utf8 = base::utf8;

TEST(Utf8, TrimRemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"  a b  ", "a b"},
        {"\t\r\n x \x0B\x0C", "x"},
        {"\u3000中文\u3000", "中文"},
        {"\u00A0\u2028a\u205F\u202F", "a"},
        {"\u200Ba\u200B", "\u200Ba\u200B"},  // zero width space is not White_Space
        {"😀 ", "😀"},
        {"\u0085", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8::trim(c.in), c.out) << c.in;
}

TEST(Utf8, DecodeTakesScalarValuesAndReplacesMalformedBytesOneByOne) {
    const std::string text = "a中😀\xFF\xE4\xB8";
    std::vector<char32_t> got;
    // `decode` moves `pos` forward itself, so the loop ends only if a bad byte also advances it.
    for (std::size_t pos = 0; pos < text.size();) got.push_back(utf8::decode(text, pos));
    // E4 B8 is a three-byte character missing its last byte. It yields two replacements, one per
    // byte, and FF yields the third.
    const std::vector<char32_t> want = {
        U'a', U'中', U'😀', utf8::kReplacement, utf8::kReplacement, utf8::kReplacement};
    EXPECT_EQ(got, want);
    EXPECT_FALSE(utf8::is_valid(text));
    // A replacement character that is properly encoded in the text is valid, so validity cannot be
    // judged from what `decode` returns.
    EXPECT_TRUE(utf8::is_valid("a中😀\uFFFD"));
    EXPECT_FALSE(utf8::is_valid("\xED\xA0\x80"));  // an encoded surrogate
    EXPECT_FALSE(utf8::is_valid("\xC0\xAF"));      // overlong
}

// The characters take 1, 3, 4 and 1 bytes, so index 2 starts at byte 4 and index 3 at byte 8. An
// index past the fourth character gives the end of the text.
TEST(Utf8, CountsAndOffsetsAreInScalarValues) {
    const std::string text = "a中😀b";
    EXPECT_EQ(utf8::length(text), 4u);
    EXPECT_EQ(utf8::byte_offset(text, 0), 0u);
    EXPECT_EQ(utf8::byte_offset(text, 2), 4u);
    EXPECT_EQ(utf8::byte_offset(text, 3), 8u);
    EXPECT_EQ(utf8::byte_offset(text, 9), text.size());
}

TEST(Utf8, WideRoundTripKeepsSurrogatePairsAndStrictRefusesLoneHalves) {
    const std::string text = "日记 😀 memo";
    const std::wstring wide = utf8::widen(text);
    EXPECT_EQ(wide.size(), 10u);  // the emoji is two UTF-16 units
    EXPECT_EQ(utf8::narrow(wide), text);
    const std::wstring lone = L"a\xD800z";
    EXPECT_EQ(utf8::narrow(lone), "a\uFFFDz");
    EXPECT_FALSE(utf8::narrow_strict(lone).has_value());
    EXPECT_EQ(utf8::narrow_strict(wide).value(), text);
}

TEST(Utf8, QuotedPathDoublesBackslashesAndEscapesQuotes) {
    EXPECT_EQ(utf8::quoted_path(std::filesystem::path(L"C:\\notes\\日记")), "\"C:\\\\notes\\\\日记\"");
    EXPECT_EQ(utf8::quoted_text("say \"hi\""), "\"say \\\"hi\\\"\"");
}
