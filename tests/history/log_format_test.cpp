/*
 * Checks the building blocks of the history log on values made in memory, without touching a file.
 * A record's body is hashed, the hash goes into a text header line, and the parser must read that
 * line back or refuse it. The rules for recording and compaction then work on a list of entries in
 * file order, where the last entry of a key counts as its newest. A final test covers the repair
 * of broken UTF-8.
 */
#include "history/log_format.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace history {
namespace {

TEST(Fnv1a64, KnownVectors) {
    struct Case {
        std::string bytes;
        std::uint64_t hash;
    };
    // The one-byte NUL case passes its length, because a string built from the literal alone would
    // stop at the NUL and only repeat the empty case.
    const Case cases[] = {
        {"", 0xcbf29ce484222325ULL},
        {"a", 0xaf63dc4c8601ec8cULL},
        {"foobar", 0x85944171f73967e8ULL},
        {std::string("\0", 1), 0xaf63bd4c8601b7dfULL},
    };
    for (const Case& c : cases) EXPECT_EQ(fnv1a64(c.bytes), c.hash) << c.bytes;
}

TEST(HeaderLine, FormatsFieldsExactly) {
    // The hash is padded to 16 hex digits, so 0xabc becomes 0000000000000abc. The time is signed,
    // while the body length uses the full unsigned 64-bit range.
    EXPECT_EQ(format_header_line({11, 1700000000, 0xcbf29ce484222325ULL, 0}),
              "H 11 1700000000 cbf29ce484222325 0\n");
    EXPECT_EQ(format_header_line({0, -5, 0xabcULL, 18446744073709551615ULL}),
              "H 0 -5 0000000000000abc 18446744073709551615\n");
}

TEST(HeaderLine, ParsesWhatItFormats) {
    // The smallest 64-bit time is written as a subtraction, since 9223372036854775808 without its
    // sign doesn't fit a signed literal.
    const RecordHeader header{12, -9223372036854775807LL - 1, 0xffffffffffffffffULL, 7};
    EXPECT_EQ(parse_header_line(format_header_line(header)), header);
}

TEST(HeaderLine, AcceptsAndRefuses) {
    struct Case {
        std::string line;
        std::optional<RecordHeader> want;
    };
    const RecordHeader base{3, 100, 0xab, 5};
    // Reading is looser than writing about padding, hex case and what follows the fifth field, but
    // strict about single spaces and signs. The overflow rows sit one past each limit: 2^64 for
    // the key length, 2^63 for the time, and a 17-digit hash.
    const Case cases[] = {
        {"H 3 100 00000000000000ab 5\n", base},
        {"H 3 100 00000000000000AB 5\n", base},  // either case of hex
        {"H 3 100 ab 5\n", base},                // no padding needed to read
        {"H +3 100 ab 5\n", base},               // one '+' on the key length
        {"H 3 100 ab 5 extra fields\n", base},   // fields after the fifth are ignored
        {"H 3 100 ab 5\r\n", base},              // trailing white space trimmed
        {"H 3 100 ab 5\u3000\n", base},          // Unicode white space too
        {"H 3 100 ab 5", base},                  // no LF at the end of the file
        {"H 3 -100 ab 5\n", RecordHeader{3, -100, 0xab, 5}},
        {"h 3 100 ab 5\n", std::nullopt},
        {" H 3 100 ab 5\n", std::nullopt},
        {"H 3  100 ab 5\n", std::nullopt},    // two spaces: an empty field
        {"H 3 100 ab\n", std::nullopt},       // four fields
        {"H 3 100 ab 5\tx\n", std::nullopt},  // a tab does not split
        {"H ++3 100 ab 5\n", std::nullopt},
        {"H -3 100 ab 5\n", std::nullopt},
        {"H 3 +-100 ab 5\n", std::nullopt},
        {"H 3 100 0xab 5\n", std::nullopt},
        {"H 3 100 ab 5x\n", std::nullopt},
        {"H 18446744073709551616 100 ab 5\n", std::nullopt},  // overflow
        {"H 3 9223372036854775808 ab 5\n", std::nullopt},
        {"H 3 100 10000000000000000 5\n", std::nullopt},
        {"H 3 100 ab 5 \xff\n", std::nullopt},  // not UTF-8
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_header_line(c.line), c.want) << c.line;
}

SnapshotEntry entry(std::string key, std::int64_t time, std::uint64_t hash, std::uint64_t body_len = 0) {
    return SnapshotEntry{std::move(key), time, hash, body_len, 0};
}

TEST(ShouldRecord, SameTextAgeAndForce) {
    // The newest a.txt entry is the one at 10000 with hash 3, and the older one with hash 1 must
    // not count.
    const std::vector<SnapshotEntry> entries = {
        entry("a.txt", 1000, 1),
        entry("b.txt", 5000, 2),
        entry("a.txt", 10000, 3),
    };
    struct Case {
        const char* what;
        std::string key;
        std::uint64_t hash;
        bool forced;
        std::int64_t now;
        bool want;
    };
    // Text equal to the newest entry is never recorded, even when forced. Changed text needs 1800
    // seconds since that entry unless forced: 11799 - 10000 = 1799 is too soon, 11800 - 10000 =
    // 1800 is enough. A newest entry in the future gives a negative age, which also counts as too
    // soon.
    const Case cases[] = {
        {"first of its key", "c.txt", 9, false, 0, true},
        {"same text as newest, an hour later", "a.txt", 3, false, 13600, false},
        {"same text as newest, forced", "a.txt", 3, true, 13600, false},
        {"same as an older one only", "a.txt", 1, false, 11800, true},
        {"changed, 29:59 later", "a.txt", 4, false, 11799, false},
        {"changed, 30:00 later", "a.txt", 4, false, 11800, true},
        {"changed, forced at once", "a.txt", 4, true, 10000, true},
        {"newest is in the future", "a.txt", 4, false, 5000, false},
        {"newest is in the future, forced", "a.txt", 4, true, 5000, true},
        {"other key's age does not count", "b.txt", 7, false, 6799, false},
        {"keys are case-sensitive", "A.txt", 3, false, 10000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(should_record(entries, c.key, c.hash, c.forced, c.now), c.want) << c.what;
}

// The plain difference of these times overflows a signed 64-bit integer. The age must still come
// out as very large in the first case and very negative in the second.
TEST(ShouldRecord, SaturatesFarApartTimes) {
    const std::vector<SnapshotEntry> past = {entry("a.txt", INT64_MIN, 1)};
    EXPECT_TRUE(should_record(past, "a.txt", 2, false, INT64_MAX));
    const std::vector<SnapshotEntry> future = {entry("a.txt", INT64_MAX, 1)};
    EXPECT_FALSE(should_record(future, "a.txt", 2, false, INT64_MIN));
}

TEST(Compaction, TriggersOnCountAndSize) {
    std::vector<SnapshotEntry> entries;
    for (int i = 0; i < 30; ++i) entries.push_back(entry("a.txt", i, i));
    EXPECT_FALSE(needs_compaction(entries));
    // This makes 31 entries in all but still only 30 of a.txt, which shows that the limit is
    // counted per key. The next a.txt entry is its 31st and tips it over.
    entries.push_back(entry("b.txt", 40, 40));
    EXPECT_FALSE(needs_compaction(entries));
    entries.push_back(entry("a.txt", 41, 41));
    EXPECT_TRUE(needs_compaction(entries));

    // 5 + body + 64 per entry: exactly 256 MiB does not trigger, one byte more does.
    std::vector<SnapshotEntry> big = {entry("a.txt", 0, 0, kCompactTrigger - 2 * 69 - 5 - 64),
                                      entry("b.txt", 0, 0, 0), entry("c.txt", 0, 0, 0)};
    // The empty b.txt and c.txt cost 69 each and a.txt costs the trigger less 138, so the sum is
    // exactly the trigger.
    EXPECT_FALSE(needs_compaction(big));
    big[0].body_len += 1;
    EXPECT_TRUE(needs_compaction(big));
}

TEST(Compaction, KeepsNewestThirtyPerKeyInFileOrder) {
    std::vector<SnapshotEntry> entries;
    entries.push_back(entry("b.txt", 0, 100));
    for (int i = 1; i <= 31; ++i) entries.push_back(entry("a.txt", i, i));
    entries.push_back(entry("c.txt", 99, 200));
    const auto kept = select_kept_entries(entries);
    // One b.txt, thirty a.txt with times 2 to 31, and one c.txt. The b.txt entry is the oldest of
    // all and stays, because age only counts within a key.
    ASSERT_EQ(kept.size(), 32u);
    EXPECT_EQ(kept.front().key, "b.txt");
    EXPECT_EQ(kept[1].time, 2);  // the oldest of a.txt went
    EXPECT_EQ(kept[30].time, 31);
    EXPECT_EQ(kept.back().key, "c.txt");
}

TEST(Compaction, BudgetSkipsTooLargeAndKeepsOlderThatFit) {
    // Each entry costs its body plus 69, and the budget is budget_body + 69. After c.txt,
    // budget_body / 2 + 69 is left: b.txt needs 100 more than that and is skipped, and a.txt fits
    // to the byte. So one entry that doesn't fit must not end the selection.
    const std::uint64_t budget_body = kCompactBudget - 5 - 64;
    // Newest first: c fits exactly half, b is too big for what is left, a fits the rest.
    const std::vector<SnapshotEntry> entries = {
        entry("a.txt", 1, 1, budget_body / 2),
        entry("b.txt", 2, 2, budget_body / 2 + 100),
        entry("c.txt", 3, 3, budget_body - budget_body / 2 - 69),
    };
    const auto kept = select_kept_entries(entries);
    // Entries are chosen newest first but come back in file order, so a.txt precedes c.txt.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].key, "a.txt");
    EXPECT_EQ(kept[1].key, "c.txt");
    std::uint64_t sum = 0;
    for (const auto& e : kept) sum += entry_cost(e);
    EXPECT_LE(sum, kCompactBudget);
}

TEST(Compaction, SingleEntryOverBudgetIsDropped) {
    // The body alone fills the budget, so its cost is 69 over. It is dropped although it is the
    // only snapshot of a.txt.
    const std::vector<SnapshotEntry> entries = {entry("a.txt", 1, 1, kCompactBudget),
                                                entry("b.txt", 2, 2, 10)};
    const auto kept = select_kept_entries(entries);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].key, "b.txt");
}

TEST(Utf8Lossy, ReplacesEachIllFormedSubsequence) {
    struct Case {
        std::string in;
        std::string want;
    };
    // A cut sequence that began well becomes one replacement, while bytes that can't start or
    // continue a character are replaced one by one. After ED only 80 to 9F may follow, so ED A0 80
    // gives three. The literal is split before "A" because a hex escape would take that letter as
    // another digit.
    const Case cases[] = {
        {"plain 中文 \xF0\x9F\x98\x80", "plain 中文 \xF0\x9F\x98\x80"},
        {"a\xffz", "a\uFFFDz"},
        {"\xE4\xB8"
         "A",
         "\uFFFD"
         "A"},  // a cut three-byte sequence is one replacement
        {"\xF0\x9F\x98", "\uFFFD"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},            // overlong lead is not a lead
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\x80\x80", "\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_lossy(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace history
