/*
 * Pins down the text of meta.txt and the keys of its sections, without a storage and without
 * touching the disk. Reading is lenient about spacing, quoting, unknown names and bad values,
 * while writing has one fixed form, so parsing a text and serializing the result shows what was
 * understood. The key tests turn pairs of root and file paths into section names by their spelling
 * alone.
 */
#include <gtest/gtest.h>

#include "base/utf8.h"
#include "storage/meta/meta.h"
#include "storage/meta/meta_store.h"

namespace {

namespace fs = std::filesystem;
using storage::meta::parse_meta;
using storage::meta::serialize_entries;

// `written` is compared byte for byte, so the order of sections and fields, the quoting and the
// blank lines are all part of the format. A change there has to be made here too.
struct RoundTrip {
    const char* name;
    const char* text;
    const char* written;
};

// What meta.txt reads as, shown as what it is written back as. The tests run
// in UTC+8, so every time is written with that offset.
TEST(MetaFormat, ReadsAndWritesBack) {
    // Some values need working out. 00:00 at -05:30 is 05:30 UTC, hence 13:30 at +08:00.
    // 4294967296 is one more than 32 unsigned bits can hold, so that scroll line stays unset,
    // while +007 reads as 7. A fraction of .5 is written with three digits. Section keys sort by
    // bytes, which puts "B.txt" before "a.txt".
    const RoundTrip cases[] = {
        {"empty", "", "schema = 2\n"},
        {"one entry",
         "schema = 2\n\n[\"topics/Work.txt\"]\nmodified = \"2024-05-01T10:00:00+08:00\"\nclosed = "
         "\"2024-06-01T08:30:00.5+08:00\"\nscroll_line = 12\n",
         "schema = 2\n\n[\"topics/Work.txt\"]\nmodified = \"2024-05-01T10:00:00+08:00\"\nclosed = "
         "\"2024-06-01T08:30:00.500+08:00\"\nscroll_line = 12\n"},
        {"keys in byte order, fields in their order",
         "[b.txt]\nscroll_line=1\nlast_viewed=\"2024-01-01T00:00:00+08:00\"\n[B.txt]\nscroll_line=2\n[a.txt]"
         "\n"
         "scroll_line=3\n",
         "schema = 2\n\n[\"B.txt\"]\nscroll_line = 2\n\n[\"a.txt\"]\nscroll_line = "
         "3\n\n[\"b.txt\"]\nlast_viewed = "
         "\"2024-01-01T00:00:00+08:00\"\nscroll_line = 1\n"},
        {"other offsets become the local one",
         "[x]\nmodified = \"2024-05-01T02:00:00Z\"\nclosed = 2024-05-01T00:00:00-05:30\n",
         "schema = 2\n\n[\"x\"]\nmodified = \"2024-05-01T10:00:00+08:00\"\nclosed = "
         "\"2024-05-01T13:30:00+08:00\"\n"},
        {"a section without fields is dropped", "[a]\n[b]\nscroll_line = 4\n[c]\n# nothing\n",
         "schema = 2\n\n[\"b\"]\nscroll_line = 4\n"},
        {"the later of two sections wins whole",
         "[a]\nscroll_line = 1\nmodified = 2024-05-01T10:00:00+08:00\n[a]\n"
         "scroll_line = 2\n",
         "schema = 2\n\n[\"a\"]\nscroll_line = 2\n"},
        {"an empty later section removes nothing", "[a]\nscroll_line = 1\n[a]\n",
         "schema = 2\n\n[\"a\"]\nscroll_line = 1\n"},
        {"backslashes in keys read as slashes", "[topics\\Work\\Plan.txt]\nscroll_line = 1\n",
         "schema = 2\n\n[\"topics/Work/Plan.txt\"]\nscroll_line = 1\n"},
        {"quoted keys are decoded", "[ \"memos/caf\\u00e9 \\\"x\\\".txt\" ]\nscroll_line = 1\n",
         "schema = 2\n\n[\"memos/caf\xC3\xA9 \\\"x\\\".txt\"]\nscroll_line = 1\n"},
        {"an escaped backslash in a key is a slash too", "[\"a\\\\b\"]\nscroll_line = 1\n",
         "schema = 2\n\n[\"a/b\"]\nscroll_line = 1\n"},
        {"an empty key ignores lines up to the next section",
         "[ ]\nscroll_line = 1\n[\"\"]\nscroll_line = 2\n[k]\nscroll_line = 3\n",
         "schema = 2\n\n[\"k\"]\nscroll_line = 3\n"},
        {"lines before the first section are ignored",
         "scroll_line = 5\nmodified = 2024-05-01T10:00:00+08:00\n[k]\n", "schema = 2\n"},
        {"unreadable values leave fields unset",
         "[a]\nmodified = yesterday\nscroll_line = -1\n[b]\nclosed = 2024-13-01T00:00:00Z\nscroll_line = "
         "4294967296\n"
         "[c]\nscroll_line = +007\nlast_viewed = \"2024-05-01 10:00:00+08:00\"\n",
         "schema = 2\n\n[\"c\"]\nlast_viewed = \"2024-05-01T10:00:00+08:00\"\nscroll_line = 7\n"},
        {"a later unreadable line unsets the field",
         "[a]\nscroll_line = 4\nscroll_line = x\nclosed = 2024-05-01T10:00:00+08:00\n",
         "schema = 2\n\n[\"a\"]\nclosed = \"2024-05-01T10:00:00+08:00\"\n"},
        {"a later line replaces", "[a]\nscroll_line = 4\nscroll_line = 9\n",
         "schema = 2\n\n[\"a\"]\nscroll_line = 9\n"},
        {"CRLF, spaces, comments and unknown names",
         "\xEF\xBB\xBFschema = 2\r\n\r\n  [ k.txt ]  \r\n   # scroll_line = 1\r\n  scroll_line   =   3  "
         "\r\nsize = 9\r\n"
         "Scroll_Line = 8\r\nno equals sign\r\n",
         "schema = 2\n\n[\"k.txt\"]\nscroll_line = 3\n"},
        {"Chinese and surrogate-pair keys",
         "[\"topics/\xE5\xB7\xA5\xE4\xBD\x9C/\xF0\x9F\x98\x80.txt\"]\nscroll_line = 1\n",
         "schema = 2\n\n[\"topics/\xE5\xB7\xA5\xE4\xBD\x9C/\xF0\x9F\x98\x80.txt\"]\nscroll_line = 1\n"},
        {"a field line holding a second '='", "[a]\nscroll_line = 1=2\n", "schema = 2\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(serialize_entries(parse_meta(c.text)), c.written) << c.name;
}

TEST(MetaFormat, ParsedTimesKeepTheirInstant) {
    // 02:00 at -07:00 is 09:00 UTC, so the parsed value stands at 17:00 with the local offset of
    // eight hours.
    const auto entries = parse_meta("[a]\nmodified = \"2024-05-01T02:00:00.123456789-07:00\"\n");
    // at() below would throw if the section were missing, so the size is asserted first.
    ASSERT_EQ(entries.size(), 1u);
    const auto& modified = entries.at("a").modified;
    ASSERT_TRUE(modified.has_value());
    EXPECT_EQ(modified->offset_seconds, 8 * 3600);
    // Keeps all nine digits of the fraction, so a loss of precision in parsing would show.
    const auto expected =
        base::datetime::to_instant(*base::datetime::parse_rfc3339("2024-05-01T09:00:00.123456789Z"));
    EXPECT_EQ(base::datetime::to_instant(*modified), expected);
}

TEST(MetaFormat, SurvivesBinaryGarbage) {
    std::string junk;
    // 7919 is odd, so i * 7919 runs through all 256 byte values in every 256 steps; the 4096 bytes
    // hold each value 16 times, control bytes and quotes included.
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) % 256));
    junk += "\n[\n]\n[[]]\n[\"\\u\"]\nscroll_line=\"\\uD800\"\n=\n[";
    const auto entries = parse_meta(junk);
    const std::string written = serialize_entries(entries);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(written.rfind("schema = 2\n", 0), 0u);
    // What survives the garbage is not fixed here, only that it is stable: the written text must
    // read back to the same entries.
    EXPECT_EQ(serialize_entries(parse_meta(written)), written);
}

// All three are UTF-8, and `key` always has forward slashes, whichever separators the paths use.
struct KeyCase {
    const char* root;
    const char* file;
    const char* key;
};

TEST(MetaKey, RelativeToTheRootWithSlashes) {
    // The root counts as the same with a trailing separator or with slashes. C:\notes2 begins with
    // the same letters as C:\notes, but only whole path components make a file lie below the root.
    const KeyCase cases[] = {
        {"C:\\notes", "C:\\notes\\diary\\2024\\05\\2024-05-01.txt", "diary/2024/05/2024-05-01.txt"},
        {"C:\\notes\\", "C:\\notes\\topics\\Work\\Plan.txt", "topics/Work/Plan.txt"},
        {"C:/notes", "C:\\notes\\memos\\Ideas.txt", "memos/Ideas.txt"},
        {"C:\\notes", "C:\\notes\\memos\\\xE7\xAC\x94\xE8\xAE\xB0 \xF0\x9F\x98\x80.txt",
         "memos/\xE7\xAC\x94\xE8\xAE\xB0 \xF0\x9F\x98\x80.txt"},
        // Not below the root: the whole path.
        {"C:\\notes", "D:\\else\\x.txt", "D:/else/x.txt"},
        {"C:\\notes", "C:\\notes2\\x.txt", "C:/notes2/x.txt"},
        // Case matters: a root spelled otherwise is another folder.
        {"C:\\Notes", "C:\\notes\\x.txt", "C:/notes/x.txt"},
    };
    for (const auto& c : cases) {
        // to_path decodes UTF-8; on Windows a path built from a plain char string would be read in
        // the active code page and spoil the Chinese name.
        EXPECT_EQ(storage::meta::meta_key(base::utf8::to_path(c.root), base::utf8::to_path(c.file)), c.key)
            << c.file;
    }
}

TEST(MetaKey, AnUnpairedSurrogateBecomesTheReplacementCharacter) {
    const fs::path root = L"C:\\notes";
    // Windows allows a lone high surrogate in a file name, but UTF-8 has no form for it, so the
    // key needs a substitute. The cast keeps it out of a string literal.
    const fs::path file = std::wstring(L"C:\\notes\\memos\\a") + wchar_t(0xD800) + L"b.txt";
    // EF BF BD is U+FFFD in UTF-8. The literal is split because the "b" after \xBD would be read
    // as another hex digit.
    EXPECT_EQ(storage::meta::meta_key(root, file),
              "memos/a\xEF\xBF\xBD"
              "b.txt");
}

}  // namespace
