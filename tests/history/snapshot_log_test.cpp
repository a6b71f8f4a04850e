/*
 * Checks the snapshot log from outside: tests append snapshots or write raw log bytes, then
 * compare the index in memory, the file on disk and the text sent to standard error. A second
 * load_snapshot_index often has to agree with the index that the appends built. Expected bytes
 * come from kMagicBytes and record(), put together here apart from the log's own writer. Failures
 * are provoked through the shared switches of sys::faults, which have to be armed after the setup
 * files are written and disarmed before the log is read back.
 */
#include "history/snapshot_log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "history/log_format.h"
#include "support/fixture.h"
#include "sys/faults.h"

namespace history {
namespace {

namespace fs = std::filesystem;
using sys::faults::Op;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Renames and replacing moves fail, as on a folder another program holds.
void fail_renames() {
    // Both operations are armed, so the outcome does not depend on which of the two the log uses.
    // fail_call = 1 with and_later fails the first call and those after it, so a second try fails
    // too.
    sys::faults::arm({{.op = Op::rename, .fail_call = 1, .and_later = true},
                      {.op = Op::replace, .fail_call = 1, .and_later = true}});
}
// Reads fail as a bad sector would once this many bytes were read.
void limit_reads(std::uint64_t bytes) { sys::faults::arm({{.op = Op::read, .byte_budget = bytes}}); }
// Writes fail as a full disk would once this many bytes were written.
void limit_writes(std::uint64_t bytes) { sys::faults::arm({{.op = Op::write, .byte_budget = bytes}}); }

constexpr std::string_view kMagicBytes = "QXHIST1\n";

// One record as the log holds it.
std::string record(std::string_view key, std::int64_t time, std::string_view body) {
    // Five fields split by single spaces and closed by LF, then key and body with nothing between
    // or after them, so their ends are known only from the two byte counts. record("a.txt", 10,
    // "x") gives "H 5 10 ", sixteen hash digits, " 1", LF and "a.txtx".
    return "H " + std::to_string(key.size()) + " " + std::to_string(time) + " " +
           [&] {
               char hex[17];
               std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a64(body)));
               return std::string(hex);
           }() +
           " " + std::to_string(body.size()) + "\n" + std::string(key) + std::string(body);
}

std::string quoted(const fs::path& path) { return base::utf8::quoted_path(path); }

struct Snap {
    std::string key;
    std::int64_t time;
    std::string body;
};

class SnapshotLogTest : public ::testing::Test {
protected:
    // Armed faults outlive the test, and a failed ASSERT returns before the disarm further down.
    // Disarming here keeps such a failure from spreading to the next test.
    void TearDown() override { sys::faults::disarm(); }

    fs::path dir() const { return tmp_ / "history"; }
    fs::path log() const { return dir() / "snapshots.log"; }

    // Every entry's header fields and body, read back through the log.
    std::vector<Snap> snaps(const SnapshotIndex& index) const {
        std::vector<Snap> out;
        for (const SnapshotEntry& e : index.entries) {
            auto body = read_snapshot_body(log(), e.offset, e.body_len);
            EXPECT_TRUE(body.ok()) << (body.ok() ? "" : body.error().text());
            // The hash covers the stored bytes while read_snapshot_body swaps bad UTF-8 for
            // U+FFFD, so this check suits only bodies that are valid UTF-8.
            EXPECT_EQ(e.hash, fnv1a64(body.ok() ? *body : ""));
            out.push_back({e.key, e.time, body.ok() ? *body : "<unreadable>"});
        }
        return out;
    }

    TempDir tmp_;
};

bool operator==(const Snap& a, const Snap& b) {
    return a.key == b.key && a.time == b.time && a.body == b.body;
}
void PrintTo(const Snap& s, std::ostream* os) {
    *os << "{" << s.key << ", " << s.time << ", " << s.body << "}";
}

TEST_F(SnapshotLogTest, FirstSnapshotCreatesFolderAndWritesMagicLine) {
    SnapshotIndex index = load_snapshot_index(dir());
    EXPECT_TRUE(index.entries.empty());
    EXPECT_FALSE(testing_support::exists(dir()));

    ASSERT_TRUE(append_snapshot(index, "memos/a.txt", "", false, 1700000000).ok());
    EXPECT_EQ(read_file(log()), "QXHIST1\nH 11 1700000000 cbf29ce484222325 0\nmemos/a.txt");
    ASSERT_EQ(index.entries.size(), 1u);
    // The empty body starts at 54: 8 bytes of magic line, 35 of header with its LF and 11 of key.
    // Its hash is the plain FNV-1a start value, since no byte was mixed in.
    EXPECT_EQ(index.entries[0], (SnapshotEntry{"memos/a.txt", 1700000000, 0xcbf29ce484222325ULL, 0, 54}));

    const std::string body = "第一行\n😀 second line\r\n";
    ASSERT_TRUE(append_snapshot(index, "topics/工作/计划.txt", body, false, -3).ok());
    EXPECT_EQ(read_file(log()), std::string(kMagicBytes) + record("memos/a.txt", 1700000000, "") +
                                    record("topics/工作/计划.txt", -3, body));

    const SnapshotIndex loaded = load_snapshot_index(dir());
    // The entries in index were worked out while appending, those in loaded by scanning the file.
    // Both ways must arrive at the same offsets.
    EXPECT_EQ(loaded.entries, index.entries);
    EXPECT_EQ(snaps(loaded),
              (std::vector<Snap>{{"memos/a.txt", 1700000000, ""}, {"topics/工作/计划.txt", -3, body}}));
}

// A log of zero bytes counts as not yet begun: no warning and no repair, and the next append puts
// the magic line in front of its record.
TEST_F(SnapshotLogTest, EmptyLogStaysEmptyUntilFirstSnapshot) {
    write_file(log(), "");
    testing::internal::CaptureStderr();
    SnapshotIndex index = load_snapshot_index(dir());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(index.entries.empty());
    EXPECT_EQ(read_file(log()), "");

    ASSERT_TRUE(append_snapshot(index, "a.txt", "x", true, 10).ok());
    EXPECT_EQ(read_file(log()), std::string(kMagicBytes) + record("a.txt", 10, "x"));
}

// Two rules decide whether a record is added. Text equal to the key's last snapshot is skipped,
// forced or not. Changed text waits until 1800 seconds have passed since that snapshot, unless the
// fourth argument forces it.
TEST_F(SnapshotLogTest, UnchangedOrRecentTextAddsNoRecord) {
    SnapshotIndex index{dir(), {}};
    ASSERT_TRUE(append_snapshot(index, "a.txt", "v1", false, 1000).ok());
    const std::string after_first = read_file(log());
    ASSERT_TRUE(append_snapshot(index, "a.txt", "v1", false, 1000 + 3600).ok());
    ASSERT_TRUE(append_snapshot(index, "a.txt", "v1", true, 1000 + 3600).ok());
    // One second short of the 1800, so nothing is written, yet a skipped append still reports
    // success.
    ASSERT_TRUE(append_snapshot(index, "a.txt", "v2", false, 1000 + 1799).ok());
    EXPECT_EQ(read_file(log()), after_first);
    EXPECT_EQ(index.entries.size(), 1u);

    ASSERT_TRUE(append_snapshot(index, "a.txt", "v2", false, 1000 + 1800).ok());
    ASSERT_TRUE(append_snapshot(index, "a.txt", "v3", true, 1000 + 1801).ok());
    EXPECT_EQ(snaps(load_snapshot_index(dir())),
              (std::vector<Snap>{{"a.txt", 1000, "v1"}, {"a.txt", 2800, "v2"}, {"a.txt", 2801, "v3"}}));
}

// What the loader makes of each kind of log: the entries it keeps, the log
// it leaves behind and what it says on standard error.
TEST_F(SnapshotLogTest, LoaderKeepsGoodRecordsAndHealsDamagedTail) {
    const std::string a = record("memos/a.txt", 100, "alpha");
    const std::string b = record("diary/2024/05/2024-05-01.txt", 200, "今天\n");
    const std::string good = std::string(kMagicBytes) + a + b;
    const std::vector<Snap> both = {{"memos/a.txt", 100, "alpha"},
                                    {"diary/2024/05/2024-05-01.txt", 200, "今天\n"}};
    const std::vector<Snap> first = {both[0]};
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Snap> want;
        std::string file_after;
    };
    // The scan stops at the first thing that is not a whole record, and the file is cut to the
    // records before it: b behind "junk" or an empty line is lost although it is intact. A header
    // counts only with its LF, even when its five fields are complete. A length of
    // 18446744073709551615 must not wrap round when added to a position and seem to fit. A sixth
    // field is no damage, so that file keeps its bytes. Thirty zero bytes count as a lost first
    // write, not as a foreign log.
    const Case cases[] = {
        {"clean", good, both, good},
        {"magic line only", std::string(kMagicBytes), {}, std::string(kMagicBytes)},
        {"magic line without LF", "QXHIST1", {}, std::string(kMagicBytes)},
        {"header cut mid-line", good + "H 11 17000", both, good},
        {"first write lost to a power cut", std::string(30, '\0'), {}, std::string(kMagicBytes)},
        {"header cut before its LF", good + "H 1 5 0000000000000000 0", both, good},
        {"first field lower case", std::string(kMagicBytes) + a + "h" + b.substr(1), first,
         std::string(kMagicBytes) + a},
        {"sixth field is ignored",
         std::string(kMagicBytes) + "H 5 7 " + "cbf29ce484222325 0 sixth\na.txt" + a,
         {{"a.txt", 7, ""}, both[0]},
         std::string(kMagicBytes) + "H 5 7 cbf29ce484222325 0 sixth\na.txt" + a},
        {"key longer than the file", std::string(kMagicBytes) + a + "H 999 1 cbf29ce484222325 0\nabc", first,
         std::string(kMagicBytes) + a},
        {"key cut short", std::string(kMagicBytes) + a + "H 5 1 cbf29ce484222325 0\nab", first,
         std::string(kMagicBytes) + a},
        {"key not UTF-8", std::string(kMagicBytes) + a + "H 2 1 cbf29ce484222325 0\n\xc3(", first,
         std::string(kMagicBytes) + a},
        {"body past the end", std::string(kMagicBytes) + a + "H 5 1 cbf29ce484222325 100\nb.txtshort", first,
         std::string(kMagicBytes) + a},
        {"body length overflows", std::string(kMagicBytes) + a + "H 1 1 0 18446744073709551615\nk", first,
         std::string(kMagicBytes) + a},
        {"garbage stops the scan", std::string(kMagicBytes) + a + "junk\n" + b, first,
         std::string(kMagicBytes) + a},
        {"empty line stops the scan", std::string(kMagicBytes) + a + "\n" + b, first,
         std::string(kMagicBytes) + a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(log(), c.bytes);
        testing::internal::CaptureStderr();
        const SnapshotIndex index = load_snapshot_index(dir());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(index.writable);
        EXPECT_EQ(snaps(index), c.want);
        EXPECT_EQ(read_file(log()), c.file_after);
        EXPECT_FALSE(testing_support::exists(dir() / "snapshots.unreadable.log"));
    }
}

TEST_F(SnapshotLogTest, MissingLogOrFolderInItsPlaceGivesEmptyIndexSilently) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(load_snapshot_index(dir()).entries.empty());
    fs::create_directories(log() / "inner");
    const SnapshotIndex index = load_snapshot_index(dir());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(index.entries.empty());
    EXPECT_EQ(index.dir, dir());
    EXPECT_TRUE(fs::is_directory(log() / "inner"));
}

// Apart from a missing LF, which the loader mends, the magic line must match to the byte: a CR
// before the LF, another digit or a space at the end makes the log foreign. Such a file is renamed
// and not repaired, so its content survives whole.
TEST_F(SnapshotLogTest, ForeignFirstLineIsMovedAsideUnchanged) {
    const std::string record_a = record("a.txt", 1, "x");
    const std::string cases[] = {
        "QXHIST1\r\n" + record_a,
        "QXHIST2\n" + record_a,
        "not a log at all",
        "QXHIST1 \n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        // A folder for each case, hiding the fixture's, since a file set aside by an earlier case
        // would change the number in the next name.
        TempDir tmp;
        const fs::path dir = tmp / "history";
        write_file(dir / "snapshots.log", bytes);
        write_file(dir / "snapshots.unreadable.log", "older");
        testing::internal::CaptureStderr();
        SnapshotIndex index = load_snapshot_index(dir);
        const fs::path aside = dir / "snapshots.unreadable-2.log";
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "快照库文件头无效，原文件已改名保留：" + quoted(aside) + "\n");
        EXPECT_TRUE(index.entries.empty());
        EXPECT_EQ(read_file(aside), bytes);
        EXPECT_EQ(read_file(dir / "snapshots.unreadable.log"), "older");
        EXPECT_FALSE(testing_support::exists(dir / "snapshots.log"));

        // This run's snapshots start a log of their own that the next start reads.
        ASSERT_TRUE(append_snapshot(index, "a.txt", "new", false, 5).ok());
        EXPECT_EQ(load_snapshot_index(dir).entries, index.entries);
    }
}

TEST_F(SnapshotLogTest, ForeignLogThatCannotMoveIsNeverWritten) {
    const std::string bytes = "QXHIST2\nsomething precious";
    write_file(log(), bytes);
    fail_renames();
    testing::internal::CaptureStderr();
    SnapshotIndex index = load_snapshot_index(dir());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "读取快照库失败（本次不提供历史）：快照库文件头无效：" + quoted(log()) + ": " +
                       base::os_error_text(5) + "\n");
    EXPECT_FALSE(index.writable);
    // Renames work again from here on, so the refusal below comes from what the index remembers
    // and not from the disk. Even a forced snapshot is turned away, as it would add records to a
    // file of unknown format.
    sys::faults::disarm();

    const base::Status st = append_snapshot(index, "a.txt", "text", true, 1);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "快照库文件头无效：" + quoted(log()));
    EXPECT_EQ(read_file(log()), bytes);
}

// Mending puts a new file in the log's place, so when that last step fails the good record is
// still indexed and the broken tail simply stays in the file.
TEST_F(SnapshotLogTest, FailedSelfHealKeepsEntriesAndLog) {
    const std::string bytes = std::string(kMagicBytes) + record("a.txt", 1, "x") + "H broken";
    write_file(log(), bytes);
    fail_renames();
    testing::internal::CaptureStderr();
    const SnapshotIndex index = load_snapshot_index(dir());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "快照库自愈失败（不影响使用）：替换快照库失败：" +
                                                          quoted(log()) + ": " + base::os_error_text(5) +
                                                          "\n");
    sys::faults::disarm();
    EXPECT_EQ(snaps(index), (std::vector<Snap>{{"a.txt", 1, "x"}}));
    EXPECT_EQ(read_file(log()), bytes);
}

// A read error must not pass for a damaged tail, or the log would be cut there and intact records
// lost. The load gives up as a whole instead: even a record read before the error is not offered.
TEST_F(SnapshotLogTest, ReadErrorWhileScanningGivesEmptyIndexAndKeepsLog) {
    // The second buffer fill fails: on the first line, or on a header behind a long body.
    const std::string long_body(10000, 'z');
    struct Case {
        const char* what;
        std::string bytes;
        std::uint64_t read_budget;
    };
    // With 8192 bytes allowed the first header can be read, but its 10000-byte body puts the
    // second one out of reach. The "H junk" tail would otherwise be cut off; here it has to stay.
    const Case cases[] = {
        {"first line", std::string(kMagicBytes) + record("a.txt", 1, "x"), 0},
        {"later header",
         std::string(kMagicBytes) + record("a.txt", 1, long_body) + record("b.txt", 2, "y") + "H junk", 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(log(), c.bytes);
        limit_reads(c.read_budget);
        testing::internal::CaptureStderr();
        const SnapshotIndex index = load_snapshot_index(dir());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "读取快照库失败（本次不提供历史）：" + base::os_error_text(23) + "\n");
        sys::faults::disarm();
        EXPECT_TRUE(index.entries.empty());
        EXPECT_EQ(read_file(log()), c.bytes);
    }
}

// A write that fails part way leaves the log exactly as it was, so the next
// start-up keeps the snapshots that follow.
TEST_F(SnapshotLogTest, FailedAppendIsCutBack) {
    const std::string key = "memos/备忘.txt";
    const std::string text = "正文 body";
    const std::size_t header = record(key, 50, text).size() - key.size() - text.size();
    // The header takes 28 bytes, the key 16 and the text 11. The writes therefore stop at 0, 4,
    // 28, 31, 44 and 49 of 55 bytes: before anything, inside the header, right behind it, inside
    // the key, right behind the key and inside the body.
    const std::uint64_t budgets[] = {0, 4, header, header + 3, header + key.size(), header + key.size() + 5};
    for (const std::uint64_t budget : budgets) {
        SCOPED_TRACE(budget);
        TempDir tmp;
        SnapshotIndex index{tmp / "history", {}};
        const fs::path log = tmp / "history" / "snapshots.log";
        ASSERT_TRUE(append_snapshot(index, "a.txt", "first", false, 10).ok());
        const std::string before = read_file(log);
        const auto entries_before = index.entries;

        limit_writes(budget);
        const base::Status st = append_snapshot(index, key, text, false, 50);
        sys::faults::disarm();
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error().message, "写入快照失败：" + quoted(log));
        EXPECT_EQ(st.error().causes, std::vector<std::string>{base::os_error_text(112)});
        EXPECT_EQ(read_file(log), before);
        EXPECT_EQ(index.entries, entries_before);

        // Ten seconds after the failed attempt and not forced, so this one would be skipped if
        // that attempt had counted as the key's latest snapshot.
        ASSERT_TRUE(append_snapshot(index, key, "later", false, 60).ok());
        // A torn record left in the file would end the scan before "later", and one entry would
        // come back instead of two.
        SnapshotIndex reloaded = load_snapshot_index(tmp / "history");
        EXPECT_EQ(reloaded.entries, index.entries);
        EXPECT_EQ(reloaded.entries.size(), 2u);
    }
}

// Three of the eight magic bytes get through before the error and must be taken back, because an
// empty log is one that the next append can begin properly.
TEST_F(SnapshotLogTest, FailedMagicLineLeavesEmptyFile) {
    for (const bool exists : {false, true}) {
        TempDir tmp;
        const fs::path log = tmp / "history" / "snapshots.log";
        if (exists) write_file(log, "");
        SnapshotIndex index{tmp / "history", {}};
        limit_writes(3);
        const base::Status st = append_snapshot(index, "a.txt", "x", false, 1);
        sys::faults::disarm();
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error().text(),
                  "写入快照库文件头失败：" + quoted(log) + ": " + base::os_error_text(112));
        EXPECT_EQ(read_file(log), "");
        EXPECT_TRUE(index.entries.empty());
    }
}

TEST_F(SnapshotLogTest, FolderOrLogThatCannotBeMadeIsReported) {
    {
        SnapshotIndex index{tmp_ / "blocked" / "history", {}};
        write_file(tmp_ / "blocked", "a file where the folder should be");
        const base::Status st = append_snapshot(index, "a.txt", "x", false, 1);
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error().message, "创建快照目录失败：" + quoted(index.dir));
        EXPECT_EQ(st.error().causes.size(), 1u);
    }
    {
        fs::create_directories(log());
        SnapshotIndex index{dir(), {}};
        const base::Status st = append_snapshot(index, "a.txt", "x", false, 1);
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error().message, "打开快照库失败：" + quoted(log()));
        EXPECT_EQ(st.error().causes.size(), 1u);
        EXPECT_TRUE(index.entries.empty());
    }
}

// The limit of thirty counts per key: with b.txt's two the log holds 32 entries and nothing is
// dropped until a.txt gets its 31st.
TEST_F(SnapshotLogTest, ThirtyFirstSnapshotCompactsToNewestThirty) {
    SnapshotIndex index{dir(), {}};
    ASSERT_TRUE(append_snapshot(index, "b.txt", "other 1", false, 0).ok());
    for (int i = 1; i <= 30; ++i) {
        ASSERT_TRUE(append_snapshot(index, "a.txt", "version " + std::to_string(i), false, i * 1800).ok());
    }
    ASSERT_TRUE(append_snapshot(index, "b.txt", "other 2", true, 1).ok());
    ASSERT_EQ(index.entries.size(), 32u);
    ASSERT_TRUE(append_snapshot(index, "a.txt", "version 31", false, 31 * 1800).ok());

    // Compaction keeps the order of the log and does not sort by key or time: "other 2" stays
    // between versions 30 and 31 although its time is 1. Version 1 is the one that goes, so 32
    // entries remain.
    std::vector<Snap> want = {{"b.txt", 0, "other 1"}};
    for (int i = 2; i <= 30; ++i) want.push_back({"a.txt", i * 1800, "version " + std::to_string(i)});
    want.push_back({"b.txt", 1, "other 2"});
    want.push_back({"a.txt", 31 * 1800, "version 31"});
    EXPECT_EQ(snaps(index), want);

    std::string expected(kMagicBytes);
    for (const Snap& s : want) expected += record(s.key, s.time, s.body);
    EXPECT_EQ(read_file(log()), expected);
    EXPECT_EQ(load_snapshot_index(dir()).entries, index.entries);
}

// The record is appended first and the log compacted afterwards, so this error does not mean that
// the snapshot is missing: it is in the file, and the index holds 31 entries for one key.
TEST_F(SnapshotLogTest, FailedCompactionKeepsEveryEntryAndTheAppendedRecord) {
    SnapshotIndex index{dir(), {}};
    for (int i = 1; i <= 30; ++i) {
        ASSERT_TRUE(append_snapshot(index, "a.txt", std::to_string(i), true, i).ok());
    }
    fail_renames();
    const base::Status st = append_snapshot(index, "a.txt", "31", true, 31);
    sys::faults::disarm();
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "替换快照库失败：" + quoted(log()) + ": " + base::os_error_text(5));
    EXPECT_EQ(index.entries.size(), 31u);
    EXPECT_EQ(load_snapshot_index(dir()).entries, index.entries);
}

TEST_F(SnapshotLogTest, RewriteKeepsHeadersAndMovesOffsets) {
    SnapshotIndex index{dir(), {}};
    for (const char* body : {"one", "", "三"}) {
        ASSERT_TRUE(append_snapshot(index, std::string("k") + body + ".txt", body, true, 7).ok());
    }
    auto entries = index.entries;
    entries[0].hash = 0x1234;  // copied, never computed again
    auto rewritten = rewrite_snapshot_log(log(), {entries[2], entries[0]});
    ASSERT_TRUE(rewritten.ok()) << rewritten.error().text();
    EXPECT_EQ(read_file(log()), std::string(kMagicBytes) + record("k三.txt", 7, "三") +
                                    "H 8 7 0000000000001234 3\nkone.txtone");
    ASSERT_EQ(rewritten->size(), 2u);
    // The body starts at 41: 8 bytes of magic line, 25 of header and 8 of key. An empty body can
    // stand in for the size, as its length takes one digit just like the 3 of the real one.
    EXPECT_EQ((*rewritten)[0].offset, 8 + record("k三.txt", 7, "").size());
    EXPECT_EQ((*rewritten)[1].hash, 0x1234u);
    EXPECT_EQ(*read_snapshot_body(log(), (*rewritten)[1].offset, 3), "one");

    auto emptied = rewrite_snapshot_log(log(), {});
    ASSERT_TRUE(emptied.ok());
    EXPECT_TRUE(emptied->empty());
    EXPECT_EQ(read_file(log()), kMagicBytes);
}

// The new log is built in snapshots.rewrite and takes the old one's place at the end, so an error
// on the way must leave the old bytes as they were.
TEST_F(SnapshotLogTest, RewriteErrorsLeaveOldLog) {
    const std::string bytes = std::string(kMagicBytes) + record("a.txt", 1, "body");
    // The body starts at 38, behind 8 bytes of magic line, 25 of header and 5 of key, and the file
    // ends at 42. A body_len of 5 thus reaches one byte too far.
    const SnapshotEntry good{"a.txt", 1, fnv1a64("body"), 4, 8 + record("a.txt", 1, "").size()};
    SnapshotEntry past_end = good;
    past_end.body_len = 5;
    SnapshotEntry unseekable = good;
    // This does not fit a signed 64-bit file position, so the seek fails before a read is tried.
    unseekable.offset = 1ULL << 63;
    const fs::path temp = dir() / "snapshots.rewrite";
    struct Case {
        const char* what;
        std::vector<SnapshotEntry> entries;
        std::string message;
        bool temp_is_folder = false;
        std::uint64_t write_budget = UINT64_MAX;
    };
    const Case cases[] = {
        {"temporary file cannot be made", {good}, "创建临时快照库失败：" + quoted(temp), true},
        {"body runs past the end", {good, past_end}, "读取快照正文失败：" + quoted(log())},
        {"body offset cannot be reached", {unseekable}, "定位快照正文失败：" + quoted(log())},
        {"write fails", {good}, base::os_error_text(112), false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(log(), bytes);
        std::error_code ec;
        // Clears the folder that the first case leaves at the temporary path, which would stop the
        // later cases as well.
        fs::remove_all(temp, ec);
        if (c.temp_is_folder) fs::create_directories(temp / "x");
        limit_writes(c.write_budget);
        auto result = rewrite_snapshot_log(log(), c.entries);
        sys::faults::disarm();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message, c.message);
        EXPECT_EQ(read_file(log()), bytes);
    }
    fs::remove_all(temp);
    auto missing = rewrite_snapshot_log(dir() / "gone.log", {good});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "打开快照库失败：" + quoted(dir() / "gone.log"));
}

TEST_F(SnapshotLogTest, ReadBodyReplacesBadUtf8AndReportsEachFailure) {
    // Eight bytes follow the magic line, one of them not valid UTF-8. It comes back as U+FFFD,
    // which takes three bytes, so the text can be longer than the length asked for.
    write_file(log(), std::string(kMagicBytes) + "ok \xff end");
    EXPECT_EQ(*read_snapshot_body(log(), 8, 8), "ok \uFFFD end");
    EXPECT_EQ(*read_snapshot_body(log(), 16, 0), "");

    struct Case {
        const char* what;
        fs::path log;
        std::uint64_t offset;
        std::uint64_t length;
        std::string message;
    };
    // The message names the step that failed. Offset 100 can be sought to although the file has 16
    // bytes, so the error comes from the read, while 1 << 63 is stopped at the seek. UINT64_MAX
    // has to end like any other short read.
    const Case cases[] = {
        {"missing log", dir() / "none.log", 0, 1, "打开快照库失败：" + quoted(dir() / "none.log")},
        {"offset beyond reach", log(), 1ULL << 63, 1, "定位快照正文失败：" + quoted(log())},
        {"too few bytes", log(), 8, 9, "读取快照正文失败：" + quoted(log())},
        {"offset past the end", log(), 100, 1, "读取快照正文失败：" + quoted(log())},
        {"huge length", log(), 8, UINT64_MAX, "读取快照正文失败：" + quoted(log())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto body = read_snapshot_body(c.log, c.offset, c.length);
        ASSERT_FALSE(body.ok());
        EXPECT_EQ(body.error().message, c.message);
        ASSERT_EQ(body.error().causes.size(), 1u);
        EXPECT_FALSE(body.error().causes[0].empty());
    }
}

}  // namespace
}  // namespace history
