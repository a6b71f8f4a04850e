/*
 * Checks that restoring an old version first saves the text it replaces. The restore reads the
 * current file, records it as a snapshot and then writes the old text. A failed read therefore has
 * to stop it before anything is written. Injected faults stand in for a disk that misreports the
 * file.
 */
#include "history/restore.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "support/fixture.h"
#include "sys/faults.h"

namespace history {
namespace {

using testing_support::read_file;
using testing_support::write_file;

class Restore : public ::testing::Test {
protected:
    // One test compares an English error message, so the language is set here and put back in
    // TearDown.
    void SetUp() override { i18n::set_ui_language(1); }
    void TearDown() override {
        // Also runs when an assertion ends the test early, so an armed fault can't leak into the
        // next test.
        sys::faults::disarm();
        i18n::set_ui_language(0);
    }
    std::vector<std::pair<std::string, std::string>> snapshots() {
        std::vector<std::pair<std::string, std::string>> out;
        // Loads the log from disk again instead of trusting index, so the tests see what was
        // really written.
        const SnapshotIndex loaded = load_snapshot_index(index.dir);
        for (const SnapshotEntry& e : loaded.entries) {
            auto body = read_snapshot_body(snapshot_log_path(index.dir), e.offset, e.body_len);
            out.emplace_back(e.key, body.ok() ? *body : "<unreadable>");
        }
        return out;
    }
    testing_support::TempDir dir;
    SnapshotIndex index{dir / "history", {}};
};

}  // namespace

TEST_F(Restore, TheReplacedTextGoesIntoTheHistoryFirst) {
    write_file(dir / "notes/memos/a.txt", "现在 now");
    ASSERT_TRUE(
        restore_snapshot_file(index, dir / "notes", dir / "notes/memos/a.txt", "以前 before", 100).ok());
    EXPECT_EQ(read_file(dir / "notes/memos/a.txt"), "以前 before");
    EXPECT_EQ(snapshots(), (std::vector<std::pair<std::string, std::string>>{{"memos/a.txt", "现在 now"}}));

    // A file that is gone has nothing to keep.
    ASSERT_TRUE(restore_snapshot_file(index, dir / "notes", dir / "notes/memos/b.txt", "b", 101).ok());
    EXPECT_EQ(read_file(dir / "notes/memos/b.txt"), "b");
    EXPECT_EQ(snapshots().size(), 1u);
}

// A read that says "not found" of a file that is there must not pass for a
// missing file: its text would be lost without a snapshot.
TEST_F(Restore, AFileThatReadsAsMissingWhileThereIsLeftAsItWas) {
    write_file(dir / "notes/memos/a.txt", "now");
    // Makes the first open fail with "path not found" although the file exists.
    sys::faults::arm({{.op = sys::faults::Op::open,
                       .fail_call = 1,
                       .error = {ERROR_PATH_NOT_FOUND, std::system_category()}}});
    const auto st = restore_snapshot_file(index, dir / "notes", dir / "notes/memos/a.txt", "before", 100);
    // Disarmed before the checks, so that they see the real state of the files.
    sys::faults::disarm();
    ASSERT_FALSE(st.ok());
    // rfind with position 0 only tests the start of the text. The system's own wording follows it.
    EXPECT_EQ(st.error().text().rfind("Failed to read file: ", 0), 0u) << st.error().text();
    EXPECT_EQ(read_file(dir / "notes/memos/a.txt"), "now");
    EXPECT_TRUE(snapshots().empty());
}

}  // namespace history
