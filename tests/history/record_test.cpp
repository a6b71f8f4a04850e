/*
 * Checks how saved texts reach the snapshot log, with real files in a temporary folder.
 * record_snapshot takes the text from its caller, while snapshot_file reads it from disk and
 * records it as forced. Both add to the log on disk and to the index in memory, and the two must
 * stay in step.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/datetime.h"
#include "base/utf8.h"
#include "history/snapshot_log.h"
#include "support/fixture.h"

namespace history {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

class RecordTest : public ::testing::Test {
protected:
    fs::path root() const { return tmp_ / "store"; }
    fs::path memo() const { return tmp_ / "store/memos/笔记 a.txt"; }

    // Must stay above index_, whose folder is built from it: members are initialised in the order
    // of their declaration.
    TempDir tmp_;
    SnapshotIndex index_{tmp_ / "app/history", {}};
};

TEST_F(RecordTest, KeysByPathBelowRootAtCurrentTime) {
    // The two clock readings bracket the calls, so the recorded time can be checked without
    // knowing it exactly.
    const std::int64_t before = base::datetime::now().seconds;
    record_snapshot(index_, root(), memo(), "one", false);
    record_snapshot(index_, root(), memo(), "two", false);  // within half an hour
    record_snapshot(index_, root(), root() / "topics/Work/Plan.txt", "plan", false);
    const std::int64_t after = base::datetime::now().seconds;

    // Three calls leave two entries, because the unforced "two" came too soon after "one".
    ASSERT_EQ(index_.entries.size(), 2u);
    EXPECT_EQ(index_.entries[0].key, "memos/笔记 a.txt");
    EXPECT_EQ(index_.entries[1].key, "topics/Work/Plan.txt");
    EXPECT_GE(index_.entries[0].time, before);
    EXPECT_LE(index_.entries[0].time, after);
    EXPECT_EQ(*read_snapshot_body(snapshot_log_path(index_.dir), index_.entries[0].offset, 3), "one");

    record_snapshot(index_, root(), memo(), "two", true);
    ASSERT_EQ(index_.entries.size(), 3u);
    // Loading the log again must give the same entries, offsets included, as the index kept in
    // memory.
    EXPECT_EQ(load_snapshot_index(index_.dir).entries, index_.entries);
}

TEST_F(RecordTest, FailureIsPrintedAndIndexUnchanged) {
    // A plain file named app stands where the parent of the history folder should be, so the
    // folder can't be created.
    write_file(tmp_ / "app", "a file where the folder should be");
    testing::internal::CaptureStderr();
    record_snapshot(index_, root(), memo(), "text", true);
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string want =
        "快照写入失败（不影响编辑）：创建快照目录失败：" + base::utf8::quoted_path(index_.dir) + ": ";
    // Only the beginning is compared, as the rest is the system's own error text, which can differ
    // between machines.
    EXPECT_EQ(printed.substr(0, want.size()), want);
    EXPECT_EQ(printed.back(), '\n');
    EXPECT_TRUE(index_.entries.empty());
}

TEST_F(RecordTest, SnapshotFileIsForcedAndSkipsUnreadableOrUnchangedFiles) {
    testing::internal::CaptureStderr();
    snapshot_file(index_, root(), memo());  // no such file
    write_file(memo(), "bad \xff bytes");
    snapshot_file(index_, root(), memo());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(index_.entries.empty());

    write_file(memo(), "saved text");
    record_snapshot(index_, root(), memo(), "saved text", false);
    // Forcing skips the half-hour wait but not the check for equal text, so no second entry
    // appears.
    snapshot_file(index_, root(), memo());  // the newest snapshot holds it already
    ASSERT_EQ(index_.entries.size(), 1u);

    write_file(memo(), "changed on disk");
    snapshot_file(index_, root(), memo());  // forced: within half an hour
    ASSERT_EQ(index_.entries.size(), 2u);
    EXPECT_EQ(*read_snapshot_body(snapshot_log_path(index_.dir), index_.entries[1].offset, 15),
              "changed on disk");
}

}  // namespace
}  // namespace history
