/*
 * Checks the search inside one document and the way back from a hit to a place in the text.
 * search_key prepares the query, search_text appends matching lines to a list of hits,
 * make_snippet shortens a line for display, and hit_range turns a stored line and column into a
 * selection. Matching is done on lowercase forms, but snippets show the original letters. Lines
 * and columns count from zero, and columns count characters, not bytes.
 */
#include "search_all/search_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace {

using search_all::hit_range;
using search_all::make_snippet;
using search_all::search_key;
using search_all::search_text;
using search_all::SearchHit;
using search_all::TextOutcome;

const storage::DocId kDoc = storage::DocId::memo("笔记");

std::string repeat(std::string_view unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// The part of a SearchHit that the tables spell out; found checks the document separately. The
// defaulted comparison lets whole vectors be compared at once.
struct Found {
    std::uint64_t line;
    std::uint64_t column;
    std::string snippet;
    bool operator==(const Found&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Found.
void PrintTo(const Found& f, std::ostream* os) {
    *os << "{" << f.line << ", " << f.column << ", " << f.snippet << "}";
}

// Only for valid texts that stay below the hit limit, since any outcome but Searched is a failure
// here. EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::vector<Found> found(std::string_view text, std::string_view query) {
    std::vector<SearchHit> hits;
    std::string scratch;
    EXPECT_EQ(search_text(text, search_key(query), kDoc, hits, scratch), TextOutcome::Searched);
    std::vector<Found> out;
    for (const SearchHit& h : hits) {
        EXPECT_EQ(h.doc, kDoc);
        out.push_back({h.line, h.column, h.snippet});
    }
    return out;
}

struct SnippetCase {
    const char* name;
    std::string line;
    std::string snippet;
};

TEST(Snippet, TrimsAndCutsAt120Characters) {
    // With 119 letters in front, an emoji is the 120th character, so a cut made by bytes would
    // split it.
    const std::string a119 = repeat("a", 119);
    const SnippetCase cases[] = {
        {"white space at both ends goes, inside stays", " \t a  b \r", "a  b"},
        {"ideographic spaces are white space", "\xE3\x80\x80中文\xE3\x80\x80", "中文"},
        {"exactly 120 characters stay whole", repeat("x", 120), repeat("x", 120)},
        {"121 characters keep 120 and an ellipsis", repeat("x", 121), repeat("x", 120) + "…"},
        {"counted after trimming", "   " + repeat("x", 120) + "   ", repeat("x", 120)},
        {"chinese counts characters, not bytes", repeat("中", 121), repeat("中", 120) + "…"},
        {"an emoji at the cut stays whole", a119 + "😀😀", a119 + "😀…"},
        {"an emoji as the 120th character, nothing after", a119 + "😀", a119 + "😀"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(make_snippet(c.line), c.snippet) << c.name;
}

TEST(SearchText, FindsLinesWithoutLetterCaseAndCountsColumnsInCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::string query;
        std::vector<Found> hits;
    };
    // A tab before the match counts in the column although the snippet drops it. U+0130 lowers to
    // two characters, i and a combining dot, so two of them put the match at column 4 and not 2.
    const Case cases[] = {
        {"every letter case, lines split at LF, CR kept in its line",
         "first\nSecond ABC line\n\tabc\r\nnone\nxAbC",
         "abc",
         {{1, 7, "Second ABC line"}, {2, 1, "abc"}, {4, 1, "xAbC"}}},
        {"the query is trimmed", "key abc", "  ABC\t", {{0, 4, "key abc"}}},
        {"chinese before the match", "中文abc", "ABC", {{0, 2, "中文abc"}}},
        {"a chinese query", "第一行\n今天的计划很好", "计划", {{1, 3, "今天的计划很好"}}},
        {"an emoji counts one character", "😀😀abc", "abc", {{0, 2, "😀😀abc"}}},
        {"the column counts the lowercase line, which U+0130 lengthens",
         "\xC4\xB0\xC4\xB0"
         "abc",
         "abc",
         {{0, 4,
           "\xC4\xB0\xC4\xB0"
           "abc"}}},
        {"U+0130 matches its lowercase form",
         "\xC4\xB0stanbul",
         "i\xCC\x87stan",
         {{0, 0, "\xC4\xB0stanbul"}}},
        {"only the first match of a line counts",
         "abc abc abc\nabc",
         "abc",
         {{0, 0, "abc abc abc"}, {1, 0, "abc"}}},
        {"a one-character query", "xyz\nbar\nA", "a", {{1, 1, "bar"}, {2, 0, "A"}}},
        {"a final sigma is found by a word", "Η ΟΔΟΣ", "οδο\xCF\x82", {{0, 2, "Η ΟΔΟΣ"}}},
        {"but not by a lone sigma, which lowers to the other form", "ΟΔΟΣ", "Σ", {}},
        {"a text ending with LF has an empty last line", "x\n", "x", {{0, 0, "x"}}},
        {"no line holds a query with a line feed", "a\nb", "a\nb", {}},
        {"nothing found", "abc", "abd", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(found(c.text, c.query), c.hits) << c.name;
}

TEST(SearchText, QueriesOfTenThousandCharacters) {
    // 3333 times 3 characters and the Z make 10000.
    const std::string query = repeat("Ab中", 3333) + "Z";
    ASSERT_EQ(base::utf8::length(query), 10000u);
    const std::string text = "before\n  xx" + repeat("aB中", 3333) + "z\nafter";
    const auto hits = found(text, query);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].line, 1u);
    // Two spaces and "xx" come before the match. The snippet loses the spaces and then holds 2 +
    // 39 * 3 + 1 = 120 characters before the ellipsis.
    EXPECT_EQ(hits[0].column, 4u);
    EXPECT_EQ(hits[0].snippet, "xx" + repeat("aB中", 39) + "a…");
    // The same text without the last letter is one character too short to match.
    EXPECT_TRUE(found(repeat("aB中", 3333), query).empty());
}

TEST(SearchText, KeepsTwentyLinesOfADocument) {
    std::string text;
    for (int i = 0; i < 25; ++i) text += "match " + std::to_string(i) + "\nother\n";
    const auto hits = found(text, "MATCH");
    ASSERT_EQ(hits.size(), 20u);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].line, 2 * i);
        EXPECT_EQ(hits[i].snippet, "match " + std::to_string(i));
    }
}

TEST(SearchText, StopsAtTheFiveHundredthHit) {
    std::vector<SearchHit> hits(495);
    std::string scratch;
    const std::string text = repeat("hit\n", 10);
    EXPECT_EQ(search_text(text, "hit", kDoc, hits, scratch), TextOutcome::HitLimit);
    ASSERT_EQ(hits.size(), 500u);
    EXPECT_EQ(hits.back().line, 4u);

    // Reaching 500 on the document's last match is the limit too.
    std::vector<SearchHit> exact(499);
    EXPECT_EQ(search_text("hit", "hit", kDoc, exact, scratch), TextOutcome::HitLimit);
    EXPECT_EQ(exact.size(), 500u);
}

TEST(SearchText, TextThatIsNotUtf8AddsNothing) {
    std::vector<SearchHit> hits;
    std::string scratch;
    // The first line would match, but the bad byte on the second rejects the whole document, and
    // no hit may be left behind.
    EXPECT_EQ(search_text("abc\n\xC3(abc", "abc", kDoc, hits, scratch), TextOutcome::NotUtf8);
    EXPECT_TRUE(hits.empty());
}

TEST(HitRange, SelectsTheStoredPlaceClampedToTheTextAsItIsNow) {
    struct Case {
        const char* name;
        std::string text;
        std::uint64_t line, column, query_chars;
        editor::CharRange range;
    };
    const Case cases[] = {
        {"inside a later line", "ab\nxyzw\n", 1, 1, 2, {4, 6}},
        {"line 0", "abcdef", 0, 2, 3, {2, 5}},
        {"the match runs past the line's end", "ab\nxyzw\n", 1, 2, 5, {5, 7}},
        {"the column is past the line's end", "ab\nxyzw\nmore", 1, 10, 3, {7, 7}},
        {"the line is gone: the end of the text", "ab\nxy", 5, 0, 2, {5, 5}},
        {"characters, not bytes", "中文\n日本語abc", 1, 3, 3, {6, 9}},
        {"an emoji is one character", "😀x\n😀😀abc", 1, 2, 3, {5, 8}},
        {"the last, empty line", "ab\n", 1, 0, 3, {3, 3}},
        {"an empty text", "", 0, 4, 3, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hit_range(c.text, c.line, c.column, c.query_chars), c.range) << c.name;
}

}  // namespace
