/*
 * Checks a line-based key/value text format from both sides. Parsing keeps each value as raw text,
 * and quotes and escapes are decoded only when a lookup asks for the value. The writers append
 * lines to a string the caller owns, and several cases feed that string back through the parser to
 * show that the two directions agree. Most checks are tables of input and expected output, so a
 * new edge case is usually one more row.
 */
#include "storage/kv.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using storage::KvMap;

// Returns the stored text without decoding, so surrounding quotes stay visible. The marker keeps a
// missing key apart from a key whose value is empty, such as "d" below.
std::string raw(const KvMap& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? std::string("<absent>") : it->second;
}

}  // namespace

// The split is at the first equals sign, so "c = x = y" stores "x = y". Lines are trimmed before
// their first character is judged, which is why an indented # line is dropped although it contains
// an equals sign. A hash later in a value is ordinary text. The carriage return before a line feed
// goes, but one inside a value stays.
TEST(ParseKv, LinesKeysAndRawValues) {
    const KvMap map = storage::parse_kv(
        "a = 1\n"
        "  b=two words  \n"
        "c = x = y\n"
        "d =\n"
        "= no key\n"
        "no equals sign\n"
        "   # spaced = comment\n"
        "#e = 5\n"
        "[section = odd]\n"
        "f = value # not a comment\n"
        "\xE3\x80\x80g\xE3\x80\x80=\xC2\xA0\"q\"\xC2\xA0\n"  // U+3000 and U+00A0 are trimmed
        "日记 = 今天\n"
        "h = 1\r\n"
        "i = a\rb\n"
        "last = end");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "1"},     {"b", "two words"}, {"c", "x = y"}, {"d", ""},     {"f", "value # not a comment"},
        {"g", "\"q\""}, {"日记", "今天"},   {"h", "1"},     {"i", "a\rb"}, {"last", "end"},
    };
    // The size check catches extra entries that the loop would miss: fifteen lines go in, and the
    // five with no key, no equals sign, or a leading # or [ must leave nothing behind.
    EXPECT_EQ(map.size(), expected.size());
    for (const auto& [key, value] : expected) EXPECT_EQ(raw(map, key), value) << key;
    EXPECT_EQ(raw(map, "# spaced"), "<absent>");
    EXPECT_EQ(raw(map, "[section"), "<absent>");
}

TEST(ParseKv, CrLfTextGivesTheSameMapAsLfText) {
    const std::string lf = "x = 1\ny = \"two\"\n\n# c\n[s]\nz = 3\n";
    std::string crlf;
    // Turns each "\n" into "\r\n" and leaves all other bytes alone.
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(storage::parse_kv(crlf), storage::parse_kv(lf));
    // Equality alone would also hold for two empty maps, so the three keys are counted as well.
    EXPECT_EQ(storage::parse_kv(lf).size(), 3u);
}

// Section headers do not scope keys: "k" under [two] replaces "k" under [one]. Keys are
// case-sensitive, so "K" is a separate entry.
TEST(ParseKv, LaterLineWinsAcrossSections) {
    const KvMap map = storage::parse_kv("[one]\nk = first\n[two]\nk = second\nK = other case\n");
    EXPECT_EQ(raw(map, "k"), "second");
    EXPECT_EQ(raw(map, "K"), "other case");
    EXPECT_TRUE(storage::parse_kv("").empty());
    EXPECT_TRUE(storage::parse_kv("\n\r\n  \n").empty());
}

// Outer whitespace is trimmed, then one matching pair of quotes is removed. Escapes are decoded
// only inside double quotes; single-quoted text is taken literally, and unpaired or mixed quotes
// stay as they are.
TEST(UnquoteValue, DecodesQuotesAndEscapes) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {R"("plain")", "plain"},
        {R"(  "padded"  )", "padded"},
        {R"("a\"b\\c\nd\re\tf")", "a\"b\\c\nd\re\tf"},
        {R"("\q")", R"(\q)"},
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\u00E9x")", "\xC3\xA9x"},
        {R"("\u41")", "A"},
        {R"("\u0041more")", "Amore"},
        {R"("\u+041")", "A"},
        {R"("\u4e2d\u6587")", "中文"},
        {R"("\uD800")", R"(\uD800)"},
        {R"("\uzzzz")", R"(\uzzzz)"},
        {R"("\u")", R"(\u)"},
        {R"("\u+")", R"(\u+)"},
        {R"("\u中文ab")", R"(\u中文ab)"},  // four characters taken, not four bytes
        {R"("\u\"ab")", R"(\u\"ab)"},      // taken characters are not decoded again
        {R"("end\")", R"(end\)"},          // a backslash at the very end stays
        {R"("日记")", "日记"},
        {"\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80"},
        {R"('a\nb')", R"(a\nb)"},
        {R"('')", ""},
        {R"("")", ""},
        {R"(")", R"(")"},
        {R"("open)", R"("open)"},
        {R"(close")", R"(close")"},
        {R"('mixed")", R"('mixed")"},
        {"  bare text \xE3\x80\x80", "bare text"},
    };
    for (const auto& c : cases) EXPECT_EQ(storage::unquote_value(c.in), c.out) << c.in;
}

TEST(QuoteValue, EscapesControlsAndKeepsOtherText) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"a\tb\nc\rd\"e\\f", R"("a\tb\nc\rd\"e\\f")"},
        {std::string("\0", 1), R"("\u0000")"},
        {"\x1B", R"("\u001B")"},
        {"\x1F", R"("\u001F")"},
        {"\x7F", R"("\u007F")"},
        {"\xC2\x85\xC2\xA0", "\"\xC2\x85\xC2\xA0\""},
        {"C:\\Users\\李\\笔记", R"("C:\\Users\\李\\笔记")"},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) EXPECT_EQ(storage::quote_value(c.in), c.out);
}

TEST(QuoteValue, RoundTripsThroughALine) {
    const std::string texts[] = {
        "",
        " lead and trail ",
        "\xE3\x80\x80wide space\xE3\x80\x80",
        "x = y # z",
        "[not a section]",
        "multi\nline\r\nvalue",
        "\\u0041 stays literal",
        std::string("nul\0inside", 10),
        "\x01\x02\x7F",
        "'single'",
        "\"",
        "日记\xF0\x9F\x98\x80\xC2\x85\xE2\x80\xA8",
        "ends with backslash\\",
    };
    // Each text is tried directly and then through a written line. The second path also needs line
    // breaks escaped, since a raw one would split the entry, and needs outer spaces kept inside
    // the quotes, where the parser's trimming cannot reach them.
    for (const auto& text : texts) {
        EXPECT_EQ(storage::unquote_value(storage::quote_value(text)), text);
        std::string file;
        storage::write_kv(file, "k", storage::quote_value(text));
        EXPECT_EQ(storage::kv_get(storage::parse_kv(file), "k"), text);
    }
}

// The value of "q" holds a backslash and a t in the text and becomes a tab only in kv_get. kv_get
// tells a missing key from an empty value; kv_get_or_empty returns "" for both.
TEST(KvLookups, DecodeOnRequest) {
    const KvMap map = storage::parse_kv("q = \"a\\tb\"\nbare = x\nempty =\n");
    EXPECT_EQ(storage::kv_get(map, "q"), "a\tb");
    EXPECT_EQ(storage::kv_get(map, "bare"), "x");
    EXPECT_EQ(storage::kv_get(map, "empty"), "");
    EXPECT_EQ(storage::kv_get(map, "missing"), std::nullopt);
    EXPECT_EQ(storage::kv_get_or_empty(map, "q"), "a\tb");
    EXPECT_EQ(storage::kv_get_or_empty(map, "missing"), "");
}

TEST(KvLookups, UnsignedNumbers) {
    struct Case {
        const char* value;
        std::optional<std::uint32_t> number;
    };
    // Quotes are removed before the digits are read. One leading plus is accepted, but no minus,
    // not even "-0". Overflow is judged by value and not by length: twenty digits that amount to 1
    // pass, while 4294967296, one above the maximum, gives nullopt and does not wrap to 0.
    const Case cases[] = {
        {"0", 0u},
        {"42", 42u},
        {"+7", 7u},
        {"007", 7u},
        {"4294967295", 4294967295u},
        {"\"12\"", 12u},
        {"00000000000000000001", 1u},
        {"4294967296", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"++1", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"１２", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const KvMap map = storage::parse_kv(std::string("n = ") + c.value + "\n");
        EXPECT_EQ(storage::kv_get_u32(map, "n"), c.number) << c.value;
    }
    // The last row above covers a key that is present but empty; this covers a key that is absent.
    EXPECT_EQ(storage::kv_get_u32(KvMap{}, "n"), std::nullopt);
}

TEST(KvWriters, AppendOneLineEach) {
    namespace dt = base::datetime;
    std::string out;
    // write_kv puts the value down as given, so text has to be quoted by the caller, while a bare
    // word like true can go in directly.
    storage::write_kv(out, "name", storage::quote_value("日记"));
    storage::write_kv(out, "flag", "true");
    storage::write_kv_u32(out, "zero", 0);
    storage::write_kv_u32(out, "max", 4294967295u);
    // A missing time appends no line at all, so "none" does not appear in the expected text.
    storage::write_kv_time(out, "none", std::nullopt);
    dt::DateTime t;
    t.date = {2026, 3, 5};
    t.hour = 22;
    t.minute = 5;
    t.second = 9;
    t.nanos = 250'000'000;
    // The clock fields are already local to the offset: 28800 seconds prints as +08:00 and the
    // hour stays 22. 250,000,000 nanoseconds prints as .250, zero drops the fraction, and a zero
    // offset prints as +00:00.
    t.offset_seconds = 8 * 3600;
    storage::write_kv_time(out, "modified", t);
    t.nanos = 0;
    t.offset_seconds = 0;
    storage::write_kv_time(out, "utc", t);
    EXPECT_EQ(out,
              "name = \"日记\"\n"
              "flag = true\n"
              "zero = 0\n"
              "max = 4294967295\n"
              "modified = \"2026-03-05T22:05:09.250+08:00\"\n"
              "utc = \"2026-03-05T22:05:09+00:00\"\n");
    const auto back = dt::parse_rfc3339(storage::kv_get_or_empty(storage::parse_kv(out), "modified"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->nanos, 250'000'000u);
    EXPECT_EQ(back->offset_seconds, 8 * 3600);
}
