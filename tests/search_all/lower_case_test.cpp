/*
 * Checks that append_lower and to_lower turn UTF-8 text into its full Unicode lowercase form. A
 * table pairs inputs with exact expected bytes, and further tests cover output that already holds
 * text, malformed input and the whole range of code points. append_lower reports malformed text
 * through its return value, while to_lower returns only the string and keeps the bad bytes in it.
 */
#include "search_all/lower_case.h"

#include <string>

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace {

using search_all::append_lower;
using search_all::to_lower;

struct LowerCase {
    const char* name;
    std::string text;
    std::string lower;
};

// The first row fills two eight-byte steps with the neighbours of the letter ranges (@, [, ` and
// {), which must stay as they are. In the sigma rows the final form needs a letter before it and
// none after it, looking past apostrophes and combining marks.
const LowerCase kLowerCases[] = {
    {"ascii across the eight-byte steps", "@AZ[`az{@AZ[`az{Hello", "@az[`az{@az[`az{hello"},
    {"chinese stays, latin around it lowers", "中文ABC日本", "中文abc日本"},
    {"emoji and a two-byte letter", "\xF0\x9F\x98\x80\xC3\x84", "\xF0\x9F\x98\x80\xC3\xA4"},
    {"dotted capital I grows to i and a combining dot", "\xC4\xB0stanbul", "i\xCC\x87stanbul"},
    {"four-byte letters (Deseret)", "\xF0\x90\x90\x80\xF0\x90\x90\x81", "\xF0\x90\x90\xA8\xF0\x90\x90\xA9"},
    {"cyrillic", "ПРИВЕТ", "привет"},
    {"kelvin sign becomes ascii k", "\xE2\x84\xAA", "k"},
    {"a three-byte letter to a two-byte one", "\xE2\xB1\xAF", "\xC9\x90"},
    {"a two-byte letter to a three-byte one", "\xC8\xBA", "\xE2\xB1\xA5"},
    {"title case letter", "\xC7\x85", "\xC7\x86"},
    {"sigma at a word's end is final", "ΟΔΟΣ", "οδος"},
    {"sigma at a word's start is not", "ΣΑ", "σα"},
    {"a lone sigma is not", "Σ", "σ"},
    {"final before punctuation", "ΑΣ.", "ας."},
    {"an apostrophe is skipped before a letter", "ΑΣ'Α", "ασ'α"},
    {"an apostrophe is skipped back to a letter", "Α'Σ", "α'ς"},
    {"a combining accent after the sigma is skipped", "ΑΣ\xCC\x81", "ας\xCC\x81"},
    {"words of a phrase", "ΌΣΟΣ ΣΟΦΌΣ", "όσος σοφός"},
    {"line feeds end a word", "ΑΣ\nΣΑ", "ας\nσα"},
    {"the replacement character itself is text", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    {"a run of growing letters", "\xC4\xB0\xC4\xB0\xC4\xB0\xC4\xB0\xC8\xBA\xC8\xBA",
     "i\xCC\x87i\xCC\x87i\xCC\x87i\xCC\x87\xE2\xB1\xA5\xE2\xB1\xA5"},
    {"a three-byte letter to a two-byte one beside copied ones", "\xE4\xB8\xAD\xE1\xBA\x9E\xEA\xB0\x80",
     "\xE4\xB8\xAD\xC3\x9F\xEA\xB0\x80"},
    {"fullwidth and cyrillic-extended letters", "\xEF\xBC\xA1\xEA\x99\x80\xED\x95\x9C",
     "\xEF\xBD\x81\xEA\x99\x81\xED\x95\x9C"},
};

TEST(LowerCase, MapsAsUnicodeFullLowercase) {
    for (const auto& c : kLowerCases) {
        // A new string for each row, because append_lower adds to what it is given.
        std::string out;
        EXPECT_TRUE(append_lower(out, c.text)) << c.name;
        EXPECT_EQ(out, c.lower) << c.name;
    }
}

TEST(LowerCase, AppendsAfterWhatIsThere) {
    std::string out = "X";
    EXPECT_TRUE(append_lower(out, "ABC"));
    EXPECT_EQ(out, "Xabc");
}

TEST(LowerCase, ReportsTextThatIsNotUtf8AndKeepsItsBytes) {
    // Cut-off sequences, a surrogate, overlong forms and stray bytes; one row has its bad byte
    // right after eight good ASCII bytes.
    const std::string bad[] = {"abc\xC3", "\xED\xA0\x80", "\xC0\xAF",     "ABCDEFGH\xFF",
                               "\x80",    "\xE4\xB8",     "\xE4\x41\x42", "\xE0\x80\x80"};
    for (const std::string& text : bad) {
        std::string out;
        EXPECT_FALSE(append_lower(out, text)) << testing::PrintToString(text);
    }
    // Letters on both sides of the bad byte are still lowered. The literals are split because B
    // and b are hex digits and would join the escape.
    EXPECT_EQ(to_lower("A\xFF"
                       "B"),
              "a\xFF"
              "b");
}

// The search walks a text and its lowercase form line by line together, so
// no character may lower to or from a line feed, and every result must be UTF-8.
TEST(LowerCase, EveryCharacterLowersToUtf8WithoutLineFeeds) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not characters and have no UTF-8 encoding.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string text = "A";
        text += base::utf8::encode(c);
        // With a letter on both sides a capital sigma is inside a word here and takes its ordinary
        // form.
        text += 'A';
        std::string out;
        ASSERT_TRUE(append_lower(out, text)) << std::hex << static_cast<std::uint32_t>(c);
        ASSERT_TRUE(base::utf8::is_valid(out)) << std::hex << static_cast<std::uint32_t>(c);
        const bool lf_in = c == U'\n';
        ASSERT_EQ(out.find('\n') != std::string::npos, lf_in) << std::hex << static_cast<std::uint32_t>(c);
    }
}

}  // namespace
