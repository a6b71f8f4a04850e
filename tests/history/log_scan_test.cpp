/*
 * Builds log files as byte strings and checks what the scanner makes of them. A sound log is the
 * magic line followed by records, and the damaged ones are cut from it or have a bad record added.
 * Each case compares both the outcome and the entries, since the records before the damage must
 * still come back.
 */
#include "history/log_scan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history/log_format.h"

namespace {

using history::Scan;
using history::SnapshotEntry;

// Header, key and body follow each other with no separator, so the two lengths in the header are
// all that marks their ends. Both count UTF-8 bytes, not characters.
std::string record(const std::string& key, std::int64_t time, const std::string& body) {
    return history::format_header_line({key.size(), time, history::fnv1a64(body), body.size()}) + key + body;
}

TEST(LogScan, KeepsWholeRecordsAndNamesTheOutcome) {
    const std::string first = record("diary/2024/05/2024-05-01.txt", 1714521600, "早上好 😀\n");
    const std::string second = record("memos/笔记.txt", -5, "");
    const std::string log = std::string(history::kMagicLine) + first + second;
    // Body offsets count from the start of the file: the magic line, then the first record less
    // its body.
    const std::uint64_t first_body =
        history::kMagicLine.size() + first.size() - std::string("早上好 😀\n").size();
    const SnapshotEntry a{"diary/2024/05/2024-05-01.txt", 1714521600, history::fnv1a64("早上好 😀\n"),
                          std::string("早上好 😀\n").size(), first_body};
    // An empty body at the end of the log has its offset equal to the file size, which must still
    // pass as a whole record.
    const SnapshotEntry b{"memos/笔记.txt", -5, history::fnv1a64(""), 0, log.size()};

    struct Case {
        const char* name;
        std::string bytes;
        Scan outcome;
        std::vector<SnapshotEntry> entries;
    };
    // A short first line counts as Damaged when it looks like a torn first write: all zeros, or a
    // beginning of the magic. Other content is ForeignHeader, and so are zeros that run up to a
    // line end. In the last row the header promises a 99-byte key with only two bytes left.
    const Case cases[] = {
        {"empty file", "", Scan::Clean, {}},
        {"magic only", std::string(history::kMagicLine), Scan::Clean, {}},
        {"bare magic without LF", "QXHIST1", Scan::Damaged, {}},
        {"another program's file", "SQLite format 3", Scan::ForeignHeader, {}},
        {"first write torn to zeros", std::string(40, '\0'), Scan::Damaged, {}},
        {"first write torn inside the magic", "QXH", Scan::Damaged, {}},
        {"zeros before a line end", std::string(8, '\0') + "\n", Scan::ForeignHeader, {}},
        {"two records", log, Scan::Clean, {a, b}},
        {"body cut short", log.substr(0, history::kMagicLine.size() + first.size() - 1), Scan::Damaged, {}},
        {"header cut short",
         std::string(history::kMagicLine) + first + second.substr(0, 5),
         Scan::Damaged,
         {a}},
        {"key not UTF-8",
         std::string(history::kMagicLine) + first + "H 2 0 0000000000000000 0\n\xff\xfe",
         Scan::Damaged,
         {a}},
        {"key longer than the file",
         std::string(history::kMagicLine) + "H 99 0 0000000000000000 0\nab",
         Scan::Damaged,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scan = history::scan_log_bytes(c.bytes);
        EXPECT_EQ(scan.outcome, c.outcome);
        EXPECT_EQ(scan.entries, c.entries);
    }
}

}  // namespace
