/*
 * Tests the fault layer that the sweep relies on: each test arms a fault, makes file calls in a
 * temporary folder, and compares the returned errors and the files left behind. Plans count the
 * calls of one operation, while crash_after and fail_one_call number the calls of all operations
 * together. A power cut then decides what remains of the bytes written since. The armed faults
 * live outside the fixture, so TearDown has to clear them.
 */
#include "sys/faults.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixture.h"
#include "sys/fs.h"
#include "sys/log_file.h"

namespace {

using sys::faults::Op;

// Error codes are equal only when value and category both match, so the expected ones need the
// system category too.
std::error_code os(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

class Faults : public ::testing::Test {
protected:
    void TearDown() override { sys::faults::disarm(); }
    testing_support::TempDir dir_;
};

}  // namespace

// One file is renamed along a chain from "0", and `at` follows it only when a rename succeeds.
// With the second call failing, it goes 0 to 1, stays at 1, then moves to 3 and to 4.
TEST_F(Faults, CallKOfOneOperationFailsAndTheOthersPass) {
    struct Case {
        const char* what;
        sys::faults::Plan plan;
        std::vector<bool> fails;  // of four renames in a row
    };
    const Case cases[] = {
        {"nothing armed", {.op = Op::rename}, {false, false, false, false}},
        {"the second call", {.op = Op::rename, .fail_call = 2}, {false, true, false, false}},
        {"the third and later",
         {.op = Op::rename, .fail_call = 3, .and_later = true},
         {false, false, true, true}},
        {"another operation armed",
         {.op = Op::copy, .fail_call = 1, .and_later = true},
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::write_file(dir_ / "0", "x");
        // The cases are not disarmed in between, so the count of 4 checked below also shows that
        // arming starts the count again.
        sys::faults::arm({c.plan});
        std::vector<bool> failed;
        std::string at = "0";
        for (int k = 1; k <= 4; ++k) {
            const std::string next = std::to_string(k);
            const std::error_code error = sys::rename_no_replace(dir_ / at, dir_ / next);
            failed.push_back(static_cast<bool>(error));
            if (error) {
                // The plans name no error of their own, so this is the default one for a failed
                // rename.
                EXPECT_EQ(error, os(ERROR_ACCESS_DENIED));
            } else {
                at = next;
            }
        }
        EXPECT_EQ(failed, c.fails);
        // Refused calls are counted as well, so the count is 4 in each case, however many failed.
        EXPECT_EQ(sys::faults::calls(Op::rename), 4u);
        // A failed call did nothing.
        EXPECT_EQ(testing_support::read_file(dir_ / at), "x");
        (void)sys::remove_file(dir_ / at);
    }
}

TEST_F(Faults, AByteBudgetCutsAWriteAndAReadPartWay) {
    const auto file = dir_ / "note.txt";
    // Five of the eleven bytes fit the budget: "hello" reaches the file and the write reports a
    // full disk.
    sys::faults::arm({{.op = Op::write, .byte_budget = 5}});
    EXPECT_EQ(sys::write_whole_file(file, "hello world", false), os(ERROR_DISK_FULL));
    sys::faults::disarm();
    EXPECT_EQ(testing_support::read_file(file), "hello");

    // The read breaks off after three bytes. The buffer must then be empty, holding neither "hel"
    // nor its earlier content.
    sys::faults::arm({{.op = Op::read, .byte_budget = 3}});
    std::string bytes = "left over";
    EXPECT_EQ(sys::read_whole_file(file, bytes), os(ERROR_CRC));
    EXPECT_EQ(bytes, "");
    sys::faults::disarm();
    // An empty error code converts to false, so ASSERT_FALSE and EXPECT_FALSE around a sys call
    // mean that it succeeded.
    ASSERT_FALSE(sys::read_whole_file(file, bytes));
    EXPECT_EQ(bytes, "hello");
}

TEST_F(Faults, ThePlannedErrorIsTheOneReturnedAndDisarmingStartsTheCountAgain) {
    testing_support::write_file(dir_ / "a", "x");
    // Without and_later only the first call fails; the same removal passes the second time, and
    // both are counted.
    sys::faults::arm({{.op = Op::remove, .fail_call = 1, .error = os(ERROR_SHARING_VIOLATION)}});
    EXPECT_EQ(sys::remove_file(dir_ / "a"), os(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(sys::exists(dir_ / "a"));
    EXPECT_FALSE(sys::remove_file(dir_ / "a"));
    EXPECT_EQ(sys::faults::calls(Op::remove), 2u);
    sys::faults::disarm();
    EXPECT_EQ(sys::faults::calls(Op::remove), 0u);
}

TEST_F(Faults, ACrashStopsEveryCallAfterTheKthOfAllOperations) {
    const auto a = dir_ / "a";
    testing_support::write_file(a, "x");
    // The rename and the new folder are calls 1 and 2 and pass.
    sys::faults::crash_after(2);
    EXPECT_FALSE(sys::rename_no_replace(a, dir_ / "b"));
    EXPECT_FALSE(sys::create_folders(dir_ / "sub"));
    // Reaching the limit is not yet the crash; crashed() turns true once a further call has been
    // refused.
    EXPECT_FALSE(sys::faults::crashed());
    EXPECT_EQ(sys::rename_no_replace(dir_ / "b", dir_ / "c"), os(ERROR_OPERATION_ABORTED));
    EXPECT_EQ(sys::remove_file(dir_ / "b"), os(ERROR_OPERATION_ABORTED));
    EXPECT_TRUE(sys::faults::crashed());
    // Two calls passed and two were refused; the refused ones count too.
    EXPECT_EQ(sys::faults::calls_total(), 4u);
    sys::faults::power_cut(sys::faults::Loss::none);
    EXPECT_EQ(testing_support::read_file(dir_ / "b"), "x");
    EXPECT_TRUE(sys::is_folder(dir_ / "sub"));
    // Disarmed: the world goes on.
    EXPECT_FALSE(sys::remove_file(dir_ / "b"));
}

TEST_F(Faults, OneCallOfAllOperationsFailsAndTheNextOnesPass) {
    testing_support::write_file(dir_ / "a", "x");
    // The number counts attempts: the second rename is refused, and the same rename passes as the
    // third call. Unlike a crash, this leaves crashed() false.
    sys::faults::fail_one_call(2, os(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(sys::rename_no_replace(dir_ / "a", dir_ / "b"));
    EXPECT_EQ(sys::rename_no_replace(dir_ / "b", dir_ / "c"), os(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(sys::rename_no_replace(dir_ / "b", dir_ / "c"));
    EXPECT_FALSE(sys::faults::crashed());
    EXPECT_EQ(testing_support::read_file(dir_ / "c"), "x");
}

// What a power cut leaves of bytes written with and without a flush, and
// of bytes that a rename carried to another name.
TEST_F(Faults, APowerCutLosesOnlyTheBytesNotFlushed) {
    using sys::faults::Loss;
    struct Case {
        const char* what;
        Loss loss;
        bool flush;
        bool rename;
        std::string want;  // of the file that holds the write
    };
    const std::string zeros(5, '\0');
    const Case cases[] = {
        {"process crash", Loss::none, false, false, "hello"},
        {"zeros, not flushed", Loss::zeros, false, false, zeros},
        {"cut, not flushed", Loss::cut, false, false, ""},
        {"zeros, flushed", Loss::zeros, true, false, "hello"},
        {"zeros, renamed before the cut", Loss::zeros, false, true, zeros},
        {"cut, flushed and renamed", Loss::cut, true, true, "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir_ / "f.txt";
        const auto other = dir_ / "g.txt";
        // The old text must not come back after a cut: the new write replaced it, so what is left
        // is "hello", five zero bytes or an empty file.
        testing_support::write_file(file, "old text");
        (void)sys::remove_file(other);
        // A limit well above the calls of one case, so that none is stopped and only the power cut
        // takes effect.
        sys::faults::crash_after(100);
        ASSERT_FALSE(sys::write_whole_file(file, "hello", c.flush));
        // The loss belongs to the bytes and not to the name: unflushed bytes are lost under the
        // new name, and flushed ones survive the rename.
        if (c.rename) {
            ASSERT_FALSE(sys::rename_no_replace(file, other));
        }
        sys::faults::power_cut(c.loss);
        EXPECT_EQ(testing_support::read_file(c.rename ? other : file), c.want);
        (void)sys::remove_file(other);
    }
}

TEST_F(Faults, APowerCutLosesAnAppendedTailAndKeepsWhatWasFlushedBefore) {
    const auto log = dir_ / "log";
    using sys::faults::Loss;
    for (const Loss loss : {Loss::zeros, Loss::cut}) {
        testing_support::write_file(log, "");
        sys::faults::crash_after(100);
        {
            // The inner scope destroys the LogFile before the cut, so "lost" has to vanish even
            // though the file object is gone: only flush_to_disk protects bytes.
            auto file = sys::LogFile::open_for_append(log);
            ASSERT_TRUE(file.ok());
            ASSERT_FALSE(file->write_all("kept"));
            ASSERT_FALSE(file->flush_to_disk());
            ASSERT_FALSE(file->write_all("lost"));
        }
        sys::faults::power_cut(loss);
        // Zeros keep the length of 8 and cut shortens the file to 4. The explicit length is needed
        // because a plain literal would end at its first zero byte.
        EXPECT_EQ(testing_support::read_file(log),
                  loss == Loss::cut ? "kept" : std::string("kept\0\0\0\0", 8));
    }
}

// A copy is as unflushed as any write; a hard link shares data already on
// the disk.
TEST_F(Faults, APowerCutLosesACopyNotFlushedButNoLink) {
    // Written before crash_after, so these bytes count as already on the disk, and the link to
    // them survives the cut.
    testing_support::write_file(dir_ / "src.png", "image");
    sys::faults::crash_after(100);
    ASSERT_FALSE(sys::copy_file_no_replace(dir_ / "src.png", dir_ / "copy.png"));
    ASSERT_FALSE(sys::copy_file_no_replace(dir_ / "src.png", dir_ / "flushed.png"));
    ASSERT_FALSE(sys::flush_file(dir_ / "flushed.png"));
    ASSERT_FALSE(sys::link_file_no_replace(dir_ / "src.png", dir_ / "link.png"));
    // The name is taken by the link just made, so the second try must give an error and leave the
    // first link alone.
    EXPECT_TRUE(sys::link_file_no_replace(dir_ / "src.png", dir_ / "link.png"));
    sys::faults::power_cut(sys::faults::Loss::zeros);
    // The copy keeps its length of five bytes but loses their content; flush_file is all that sets
    // flushed.png apart.
    EXPECT_EQ(testing_support::read_file(dir_ / "copy.png"), std::string(5, '\0'));
    EXPECT_EQ(testing_support::read_file(dir_ / "flushed.png"), "image");
    EXPECT_EQ(testing_support::read_file(dir_ / "link.png"), "image");
}
