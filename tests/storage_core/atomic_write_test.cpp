/*
 * Checks the writing of a whole file through a temporary file beside it, which is flushed and then
 * moved over the target. If the move stays impossible, one variant calls a hook and writes the
 * target directly, while the other gives up and leaves the target as it was. The first tests run
 * on real files with held handles, attributes and blocked names; the later ones pass in a table of
 * fake file calls and compare the exact sequence of steps for each failure. In the fake, a global
 * pointer to the current case's disk must be set before a write and is cleared after it.
 */
#include "storage/atomic_write.h"

#include <windows.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "support/env_guard.h"
#include "support/fixture.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

std::string os_text(DWORD code) { return base::os_error_text(code); }

// Changes one bit and keeps the other attributes. It returns void so that the assertions can leave
// it.
void set_read_only(const fs::path& path, bool on) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    const DWORD next = on ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), next));
}

// A write that cannot reach the target: the error in each language with the
// system's cause, and no temporary file left behind.
void expect_write_fails_in_both_languages(const fs::path& target, DWORD os_code) {
    // Both languages run against the same obstacle, so the first failed attempt must leave the
    // target in the state the second one needs.
    for (const std::uint8_t language : {1, 0}) {
        testing_support::LanguageGuard guard(language);
        const base::Status status = storage::write_file_atomic(target, "new content");
        ASSERT_FALSE(status.ok());
        const std::string expected =
            std::string(language == 1 ? "Failed to write file: " : "写入文件失败：") +
            base::utf8::quoted_path(target) + ": " + os_text(os_code);
        EXPECT_EQ(status.error().text(), expected);
        EXPECT_FALSE(testing_support::exists(storage::atomic_temp_path(target)));
    }
}

}  // namespace

// The last extension is replaced and a name without one gets .tmp added: a.tar.gz gives a.tar.tmp.
// The standard library sees no extension in .hidden, so that name is kept whole.
TEST(AtomicTempPath, ReplacesOrAddsTheExtension) {
    struct Case {
        const char* target;
        const char* temp;
    };
    const Case cases[] = {
        {"d/meta.txt", "d/meta.tmp"},
        {"d/settings.toml", "d/settings.tmp"},
        {"d/2026-03-05.txt", "d/2026-03-05.tmp"},
        {"d/export.html", "d/export.tmp"},
        {"d/noext", "d/noext.tmp"},
        {"d/a.tar.gz", "d/a.tar.tmp"},
        {"d/主题.txt", "d/主题.tmp"},
        {"d/.hidden", "d/.hidden.tmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storage::atomic_temp_path(base::utf8::to_path(c.target)), base::utf8::to_path(c.temp))
            << c.target;
    }
}

TEST(AtomicWrite, CreatesFoldersWritesAndReplaces) {
    TempDir dir;
    const fs::path target = dir / "a/b/日记/2026-03-05.txt";
    ASSERT_TRUE(storage::write_file_atomic(target, "first 第一").ok());
    EXPECT_EQ(read_file(target), "first 第一");
    ASSERT_TRUE(storage::write_file_atomic(target, "second").ok());
    EXPECT_EQ(read_file(target), "second");
    // Empty content is a valid write and must leave an empty file, not the old text.
    ASSERT_TRUE(storage::write_file_atomic(target, "").ok());
    EXPECT_EQ(read_file(target), "");
    EXPECT_FALSE(testing_support::exists(dir / "a/b/日记/2026-03-05.tmp"));
}

// A file with the temporary name may be a crash's left-over or a file of the
// user's own: the write cannot tell, so it takes a free name and leaves it.
TEST(AtomicWrite, LeavesAStaleTemporaryFileAlone) {
    TempDir dir;
    write_file(dir / "meta.tmp", "left over from a crash, longer than the new text");
    write_file(dir / "meta.txt", "old");
    ASSERT_TRUE(storage::write_file_atomic(dir / "meta.txt", "new").ok());
    EXPECT_EQ(read_file(dir / "meta.txt"), "new");
    EXPECT_EQ(read_file(dir / "meta.tmp"), "left over from a crash, longer than the new text");
    // The numbered name was in use during the write and is free again after the move.
    EXPECT_FALSE(testing_support::exists(dir / "meta-2.tmp"));
}

TEST(AtomicWrite, ReplacesAHiddenTarget) {
    TempDir dir;
    const fs::path target = dir / "nav.txt";
    write_file(target, "old");
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(storage::write_file_atomic(target, "new").ok());
    EXPECT_EQ(read_file(target), "new");
}

TEST(AtomicWrite, BlockedTemporaryPathFallsBackToTheDirectWrite) {
    // A folder named like the temporary file makes its write fail; the
    // direct write must still replace the content, also of a hidden file.
    TempDir dir;
    const fs::path target = dir / "meta.txt";
    // Longer than the new text, so that a direct write which did not cut the file would show the
    // old tail.
    write_file(target, "old, and longer than the new content");
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
    fs::create_directory(dir / "meta.tmp");
    ASSERT_TRUE(storage::write_file_atomic(target, "new").ok());
    EXPECT_EQ(read_file(target), "new");
    EXPECT_TRUE(fs::is_directory(dir / "meta.tmp"));
}

TEST(AtomicWrite, ReadOnlyTargetFailsAndIsKept) {
    TempDir dir;
    const fs::path target = dir / "settings.toml";
    write_file(target, "old content");
    set_read_only(target, true);

    // Wine run as root writes read-only files anyway (it leaves the check to
    // the Unix permissions); the locked-target test below covers the same path there.
    HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        // Cleared before skipping, because a read-only file would resist the removal of the
        // temporary folder.
        set_read_only(target, false);
        GTEST_SKIP() << "this system does not refuse writes to read-only files";
    }

    expect_write_fails_in_both_languages(target, ERROR_ACCESS_DENIED);
    set_read_only(target, false);
    EXPECT_EQ(read_file(target), "old content");
}

TEST(AtomicWrite, LockedTargetFailsAndIsKept) {
    // Held without sharing, the target can be neither replaced nor opened:
    // the temporary write succeeds, the move fails, the temporary file goes,
    // the direct write fails.
    TempDir dir;
    const fs::path target = dir / "settings.toml";
    write_file(target, "old content");
    // Share mode 0 refuses reading as well, which is why the handle is closed before the content
    // is compared.
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    expect_write_fails_in_both_languages(target, ERROR_SHARING_VIOLATION);
    CloseHandle(held);
    EXPECT_EQ(read_file(target), "old content");
}

// A backup or sync tool reading the note: it shares reading and writing
// but not deletion, so the move over the target fails while it holds it.
TEST(AtomicWrite, ATargetHeldForAMomentIsStillReplaced) {
    TempDir dir;
    const fs::path target = dir / "Plan.txt";
    write_file(target, "old");
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // 300 ms is well inside the second or so during which the move is tried again, so the write
    // should succeed without the direct path.
    std::thread release([held] {
        Sleep(300);
        CloseHandle(held);
    });
    // The hook runs just before a direct write, so an unset flag proves that the move itself went
    // through.
    bool direct = false;
    const base::Status status = storage::write_file_atomic(target, "new 新", [&] { direct = true; });
    // Joined before the checks, so that the handle is closed and the thread finished whatever they
    // find.
    release.join();
    EXPECT_TRUE(status.ok());
    EXPECT_FALSE(direct);
    EXPECT_EQ(read_file(target), "new 新");
    EXPECT_FALSE(testing_support::exists(dir / "Plan.tmp"));
}

TEST(AtomicWrite, ATargetHeldForGoodIsWrittenDirectlyAfterTheHook) {
    TempDir dir;
    const fs::path target = dir / "Plan.txt";
    write_file(target, "old text, longer than the new");
    // Others may write but not delete: the move over the target is refused for as long as held is
    // open, while a direct write is possible.
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::vector<std::string> seen;
    // Reads the target inside the hook to show that the old text is still whole at that point,
    // which is the last chance to save it. The single element in seen also proves that the hook
    // ran once.
    const base::Status status =
        storage::write_file_atomic(target, "new", [&] { seen.push_back(read_file(target)); });
    CloseHandle(held);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(seen, std::vector<std::string>{"old text, longer than the new"});
    EXPECT_EQ(read_file(target), "new");
    EXPECT_FALSE(testing_support::exists(dir / "Plan.tmp"));
}

TEST(AtomicWrite, FolderWhereTheTargetShouldBe) {
    TempDir dir;
    const fs::path target = dir / "memo.txt";
    fs::create_directory(target);
    testing_support::LanguageGuard guard(1);
    const base::Status status = storage::write_file_atomic(target, "text");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, "Failed to write file: " + base::utf8::quoted_path(target));
    // One cause is expected, but its text is not compared.
    ASSERT_EQ(status.error().causes.size(), 1u);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_FALSE(testing_support::exists(dir / "memo.tmp"));
}

TEST(AtomicWrite, ParentThatIsAFile) {
    TempDir dir;
    write_file(dir / "topics", "a file, not a folder");
    const fs::path target = dir / "topics/sub/a.txt";
    for (const std::uint8_t language : {1, 0}) {
        testing_support::LanguageGuard guard(language);
        const base::Status status = storage::write_file_atomic(target, "text");
        ASSERT_FALSE(status.ok());
        const std::string folder = base::utf8::quoted_path(target.parent_path());
        // The failure is reported for the folder and not for the file, because creating the parent
        // folders comes before any write.
        EXPECT_EQ(status.error().message,
                  (language == 1 ? "Failed to create the folder: " : "创建目录失败：") + folder);
        EXPECT_EQ(status.error().causes.size(), 1u);
    }
    EXPECT_EQ(read_file(dir / "topics"), "a file, not a folder");
}

TEST(AtomicWrite, DiskFullCodes) {
    EXPECT_TRUE(sys::is_disk_full({ERROR_DISK_FULL, std::system_category()}));
    EXPECT_TRUE(sys::is_disk_full({ERROR_HANDLE_DISK_FULL, std::system_category()}));
    EXPECT_FALSE(sys::is_disk_full({ERROR_ACCESS_DENIED, std::system_category()}));
    // The category counts as well as the number: in the generic category the same value is an
    // errno code with another meaning.
    EXPECT_FALSE(sys::is_disk_full({ERROR_DISK_FULL, std::generic_category()}));
}

// The order of the file calls and what each failure leads to, with a fake
// file system that fails the calls a case names.
namespace {

// Records the calls of one case and holds the results they give. A default error_code means
// success, so a case names just the steps that fail.
struct FakeDisk {
    std::vector<std::string> calls{};
    std::error_code fail_folders{};
    std::error_code fail_temp_write{};
    std::error_code fail_replace{};
    // UINT_MAX means that fail_replace is returned each time; a smaller number counts down to the
    // first move that works.
    unsigned replace_failures = UINT_MAX;  // then the move goes through
    std::error_code fail_direct_write{};
    std::vector<std::string> taken{};  // names that exist before the write
};
// The lambdas in kFakeCalls capture nothing, so they reach the disk of the running case through
// this pointer. It must not be null while a write runs.
FakeDisk* fake = nullptr;

std::string name_of(const fs::path& path) { return base::utf8::from_path(path.filename()); }

// Order is set by the struct: create folders, write, replace, delete, disk full test, existence,
// held test, pause. None of these touches the real disk or waits.
const storage::AtomicWriteCalls kFakeCalls{
    [](const fs::path& folder) {
        fake->calls.push_back("folders " + name_of(folder));
        return fake->fail_folders;
    },
    [](const fs::path& path, std::string_view bytes, bool flush) {
        // The flush flag goes into the record, so a write that left it out would not match the
        // expected step.
        fake->calls.push_back("write " + name_of(path) + (flush ? " flushed " : " ") + std::string(bytes));
        // The extension tells the two writes apart, which works because the cases that make a
        // write fail use meta.txt as their target.
        return path.extension() == L".tmp" ? fake->fail_temp_write : fake->fail_direct_write;
    },
    [](const fs::path& from, const fs::path& to) {
        fake->calls.push_back("replace " + name_of(from) + " " + name_of(to));
        // With replace_failures = 2 the first two moves fail and bring the count to 0, and the
        // third one succeeds.
        if (fake->replace_failures == 0) return std::error_code{};
        if (fake->replace_failures != UINT_MAX) --fake->replace_failures;
        return fake->fail_replace;
    },
    [](const fs::path& path) {
        fake->calls.push_back("delete " + name_of(path));
        // Deleting reports an error each time, which shows that a failed clean-up neither changes
        // the outcome nor hides the first error.
        return std::error_code(ERROR_ACCESS_DENIED, std::system_category());
    },
    &sys::is_disk_full,
    [](const fs::path& path) {
        for (const std::string& name : fake->taken)
            if (name == name_of(path)) return true;
        return false;
    },
    // Here only a sharing violation means another program holds the target.
    [](const std::error_code& error, const fs::path&) { return error.value() == ERROR_SHARING_VIOLATION; },
    [](unsigned milliseconds) { fake->calls.push_back("pause " + std::to_string(milliseconds)); },
};

void keep_both_texts() { fake->calls.push_back("keep both texts"); }

std::error_code os(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

}  // namespace

TEST(AtomicWriteSteps, EachFailureTakesItsPath) {
    struct Case {
        const char* name;
        FakeDisk disk;
        std::vector<std::string> calls;
        DWORD error_cause;  // 0: success
    };
    const std::string temp_write = "write meta.tmp flushed x";
    const std::string replace = "replace meta.tmp meta.txt";
    const std::string direct_write = "write meta.txt flushed x";
    const std::string keep = "keep both texts";
    std::vector<std::string> held_for_good{"folders d", temp_write, replace};
    // Ten pauses of 100 ms make up the second of waiting, with one move before the first pause and
    // one after each: eleven moves in all.
    for (int n = 0; n < 10; ++n) {
        held_for_good.push_back("pause 100");
        held_for_good.push_back(replace);
    }
    held_for_good.insert(held_for_good.end(), {"delete meta.tmp", keep, direct_write});
    // What decides the path is the kind of error. A sharing violation on the move is worth waiting
    // for, access denied is not, and a full disk rules out the direct write, which would cut the
    // old text without room for the new one. The hook comes right before each direct write.
    const Case cases[] = {
        {"all well", {}, {"folders d", temp_write, replace}, 0},
        {"temporary write fails",
         {.fail_temp_write = os(ERROR_SHARING_VIOLATION)},
         {"folders d", temp_write, keep, direct_write},
         0},
        {"rename fails",
         {.fail_replace = os(ERROR_ACCESS_DENIED)},
         {"folders d", temp_write, replace, "delete meta.tmp", keep, direct_write},
         0},
        {"target held for a moment: the move is tried again after a pause",
         {.fail_replace = os(ERROR_SHARING_VIOLATION), .replace_failures = 2},
         {"folders d", temp_write, replace, "pause 100", replace, "pause 100", replace},
         0},
        {"target held for good: a second of tries, then both texts kept and the direct write",
         {.fail_replace = os(ERROR_SHARING_VIOLATION)},
         held_for_good,
         0},
        {"temporary and direct writes fail: the direct write's error is kept",
         {.fail_temp_write = os(ERROR_SHARING_VIOLATION), .fail_direct_write = os(ERROR_LOCK_VIOLATION)},
         {"folders d", temp_write, keep, direct_write},
         ERROR_LOCK_VIOLATION},
        {"rename and direct write fail",
         {.fail_replace = os(ERROR_ACCESS_DENIED), .fail_direct_write = os(ERROR_WRITE_PROTECT)},
         {"folders d", temp_write, replace, "delete meta.tmp", keep, direct_write},
         ERROR_WRITE_PROTECT},
        {"disk full: no direct write",
         {.fail_temp_write = os(ERROR_DISK_FULL)},
         {"folders d", temp_write},
         ERROR_DISK_FULL},
        {"handle disk full: no direct write",
         {.fail_temp_write = os(ERROR_HANDLE_DISK_FULL)},
         {"folders d", temp_write},
         ERROR_HANDLE_DISK_FULL},
        {"temporary name taken by another file: the next free one",
         {.taken = {"meta.tmp", "meta-2.tmp"}},
         {"folders d", "write meta-3.tmp flushed x", "replace meta-3.tmp meta.txt"},
         0},
        {"taken name and a failed rename: only this write's own file is deleted",
         {.fail_replace = os(ERROR_ACCESS_DENIED), .taken = {"meta.tmp"}},
         {"folders d", "write meta-2.tmp flushed x", "replace meta-2.tmp meta.txt", "delete meta-2.tmp", keep,
          direct_write},
         0},
        {"folders fail: nothing written",
         {.fail_folders = os(ERROR_ACCESS_DENIED)},
         {"folders d"},
         ERROR_ACCESS_DENIED},
    };
    testing_support::LanguageGuard guard(1);
    const fs::path target = fs::path(L"C:\\notes\\d") / L"meta.txt";
    for (const auto& c : cases) {
        // A copy, because the table is const and the run adds to calls and counts replace_failures
        // down.
        FakeDisk disk = c.disk;
        fake = &disk;
        const base::Status status = storage::write_file_atomic_with(kFakeCalls, target, "x", keep_both_texts);
        fake = nullptr;
        EXPECT_EQ(disk.calls, c.calls) << c.name;
        if (c.error_cause == 0) {
            EXPECT_TRUE(status.ok()) << c.name;
            // The checks below read the error, which a successful status does not have.
            continue;
        }
        ASSERT_FALSE(status.ok()) << c.name;
        // A single cause, so when both writes fail the earlier error is not listed beside that of
        // the direct write.
        ASSERT_EQ(status.error().causes.size(), 1u) << c.name;
        EXPECT_EQ(status.error().causes[0], os_text(c.error_cause)) << c.name;
        // Tests whether an error was set for the folder step, which has its own message.
        // Backslashes are doubled by the quoting of the path.
        EXPECT_EQ(status.error().message, disk.fail_folders
                                              ? "Failed to create the folder: \"C:\\\\notes\\\\d\""
                                              : "Failed to write file: \"C:\\\\notes\\\\d\\\\meta.txt\"")
            << c.name;
    }
}

TEST(AtomicWriteSteps, WithoutTheDirectWriteAFailureNeverTouchesTheTarget) {
    struct Case {
        const char* name;
        FakeDisk disk;
        std::vector<std::string> calls;
        DWORD error_cause;  // 0: success
    };
    const std::string temp_write = "write meta.tmp flushed x";
    const std::string replace = "replace meta.tmp meta.txt";
    // The same failures as in the table above, but the steps end where the hook and the direct
    // write would follow, and the error is that of the step that failed.
    const Case cases[] = {
        {"all well", {}, {"folders d", temp_write, replace}, 0},
        {"temporary write fails",
         {.fail_temp_write = os(ERROR_SHARING_VIOLATION)},
         {"folders d", temp_write},
         ERROR_SHARING_VIOLATION},
        {"rename fails: the temporary file goes, the rename's error is kept",
         {.fail_replace = os(ERROR_ACCESS_DENIED)},
         {"folders d", temp_write, replace, "delete meta.tmp"},
         ERROR_ACCESS_DENIED},
        {"disk full", {.fail_temp_write = os(ERROR_DISK_FULL)}, {"folders d", temp_write}, ERROR_DISK_FULL},
    };
    testing_support::LanguageGuard guard(1);
    const fs::path target = fs::path(L"C:\\notes\\d") / L"meta.txt";
    for (const auto& c : cases) {
        FakeDisk disk = c.disk;
        fake = &disk;
        // Takes no hook, since there is no direct write to prepare for.
        const base::Status status = storage::write_file_atomic_only_with(kFakeCalls, target, "x");
        fake = nullptr;
        EXPECT_EQ(disk.calls, c.calls) << c.name;
        if (c.error_cause == 0) {
            EXPECT_TRUE(status.ok()) << c.name;
            continue;
        }
        ASSERT_FALSE(status.ok()) << c.name;
        EXPECT_EQ(status.error().message, "Failed to write file: \"C:\\\\notes\\\\d\\\\meta.txt\"") << c.name;
        ASSERT_EQ(status.error().causes.size(), 1u) << c.name;
        EXPECT_EQ(status.error().causes[0], os_text(c.error_cause)) << c.name;
    }
}

TEST(AtomicWriteSteps, ATargetNamedLikeItsTemporaryIsNeverItsOwnTemporary) {
    FakeDisk disk;
    fake = &disk;
    const base::Status status =
        storage::write_file_atomic_with(kFakeCalls, fs::path(L"d") / L"report.tmp", "x");
    fake = nullptr;
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(disk.calls, (std::vector<std::string>{"folders d", "write report-2.tmp flushed x",
                                                    "replace report-2.tmp report.tmp"}));
}

TEST(AtomicWrite, AnotherFileWithTheTemporaryNameIsLeftAlone) {
    TempDir dir;
    write_file(dir / "Plan.tmp", "the user's own file");
    write_file(dir / "Plan-2.tmp", "another one");
    for (const char* bytes : {"page one", "page two"}) {
        // The temporary name comes from the stem alone, so Plan.html competes with Plan.tmp and,
        // with -2 also taken, has to use Plan-3.tmp. The second round finds that name free again.
        ASSERT_TRUE(storage::write_file_atomic(dir / "Plan.html", bytes).ok());
        EXPECT_EQ(read_file(dir / "Plan.html"), bytes);
    }
    EXPECT_EQ(read_file(dir / "Plan.tmp"), "the user's own file");
    EXPECT_EQ(read_file(dir / "Plan-2.tmp"), "another one");
    EXPECT_FALSE(testing_support::exists(dir / "Plan-3.tmp"));
}

TEST(AtomicWriteSteps, NoParentFolderMeansNoFolderStep) {
    FakeDisk disk;
    fake = &disk;
    // A bare file name has an empty parent path, and asking for a folder with an empty name would
    // fail, so the write starts with the temporary file.
    const base::Status status = storage::write_file_atomic_with(kFakeCalls, fs::path(L"meta.txt"), "x");
    fake = nullptr;
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(disk.calls,
              (std::vector<std::string>{"write meta.tmp flushed x", "replace meta.tmp meta.txt"}));
}
