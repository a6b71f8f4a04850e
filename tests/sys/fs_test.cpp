/*
 * Checks the file-system layer on real files, in a temporary folder that each test makes for
 * itself. Calls that give back a std::error_code read as true when they failed, so EXPECT_FALSE
 * around one asserts success and EXPECT_TRUE asserts a refusal. Calls that also yield a value are
 * asked ok() first, and error() once they have failed. After a refused call the tests look at the
 * files again, since a call may report an error and still have changed something.
 */
#include "sys/fs.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "support/fixture.h"

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// Equality of std::error_code covers the category as well as the number, so the Win32 code is put
// in system_category to match what the layer returns.
std::error_code os(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

}  // namespace

TEST(SysFiles, RenameAndCopyNeverReplaceWhatIsThere) {
    TempDir dir;
    // Both functions have the same signature, so one loop body holds them to the same rule.
    struct Case {
        const char* what;
        std::error_code (*call)(const fs::path&, const fs::path&);
    };
    const Case cases[] = {
        {"rename", &sys::rename_no_replace},
        {"copy", &sys::copy_file_no_replace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "从.txt", "from");
        write_file(dir / "到.txt", "to");
        // Either code counts as the refusal: 183 is ERROR_ALREADY_EXISTS and 80 is
        // ERROR_FILE_EXISTS. The two reads below show that neither file was touched.
        const std::error_code refused = c.call(dir / "从.txt", dir / "到.txt");
        EXPECT_TRUE(refused == os(ERROR_ALREADY_EXISTS) || refused == os(ERROR_FILE_EXISTS))
            << refused.value();
        EXPECT_EQ(read_file(dir / "到.txt"), "to");
        EXPECT_EQ(read_file(dir / "从.txt"), "from");
        (void)sys::remove_file(dir / "到.txt");
        // With the target gone the same call has to succeed, which shows that the target alone
        // caused the refusal.
        EXPECT_FALSE(c.call(dir / "从.txt", dir / "到.txt"));
        // The clean-up results are dropped on purpose: a rename has already taken the source away,
        // a copy has not. Both names must be free before the next case writes them.
        EXPECT_EQ(read_file(dir / "到.txt"), "from");
        (void)sys::remove_file(dir / "到.txt");
        (void)sys::remove_file(dir / "从.txt");
    }
    // A folder is renamed as a whole, and not over another one.
    write_file(dir / "a/inner.txt", "in");
    ASSERT_FALSE(sys::create_folders(dir / "b"));
    // The target is an empty folder, and even that is not replaced.
    EXPECT_TRUE(sys::rename_no_replace(dir / "a", dir / "b"));
    EXPECT_FALSE(sys::rename_no_replace(dir / "a", dir / "c"));
    EXPECT_EQ(read_file(dir / "c/inner.txt"), "in");
}

TEST(SysFiles, RemovalsTakeOnlyWhatTheySay) {
    TempDir dir;
    write_file(dir / "full/f.txt", "x");
    ASSERT_FALSE(sys::create_folders(dir / "empty"));
    // A folder with something in it is refused and keeps its content; an empty one goes.
    EXPECT_TRUE(sys::remove_folder(dir / "full"));
    EXPECT_TRUE(sys::exists(dir / "full/f.txt"));
    EXPECT_FALSE(sys::remove_folder(dir / "empty"));
    EXPECT_FALSE(sys::exists(dir / "empty"));

    write_file(dir / "read-only.txt", "x");
    // Windows refuses a plain delete of a read-only file, so the success below means that
    // remove_file copes with the attribute.
    ASSERT_TRUE(SetFileAttributesW((dir / "read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(sys::remove_file(dir / "read-only.txt"));
    EXPECT_FALSE(sys::exists(dir / "read-only.txt"));
    // Removing what is not there is an error, but one that callers can tell apart with
    // is_not_found.
    EXPECT_TRUE(sys::is_not_found(sys::remove_file(dir / "gone.txt")));

    write_file(dir / "tree/a/b/c.txt", "x");
    write_file(dir / "tree/d.txt", "x");
    EXPECT_FALSE(sys::remove_tree(dir / "tree"));
    EXPECT_FALSE(sys::exists(dir / "tree"));
}

TEST(SysFiles, FoldersAreCreatedWithTheirParentsUnlessAFileStandsThere) {
    TempDir dir;
    EXPECT_FALSE(sys::create_folders(dir / "a/b/日记"));
    EXPECT_TRUE(sys::is_folder(dir / "a/b/日记"));
    // Asking again for a folder that exists is a success, so callers need not check first.
    EXPECT_FALSE(sys::create_folders(dir / "a/b/日记"));
    write_file(dir / "file", "x");
    // The file blocks the path both as its last part and as a parent, and keeps its text either
    // way.
    EXPECT_TRUE(sys::create_folders(dir / "file"));
    EXPECT_TRUE(sys::create_folders(dir / "file/below"));
    EXPECT_EQ(read_file(dir / "file"), "x");
}

TEST(SysFiles, AListingGivesNamesKindsAndSizes) {
    TempDir dir;
    write_file(dir / "主题.txt", "12345");
    write_file(dir / "sub/x", "");
    ASSERT_FALSE(sys::create_folders(dir / "empty"));
    auto listed = sys::list_folder(dir.path());
    ASSERT_TRUE(listed.ok());
    // Each entry becomes one string: a folder ends in '/', a file is followed by its size, so five
    // bytes in 主题.txt give "主题.txt 5". Sorting makes the check independent of the listing order.
    std::vector<std::string> seen;
    for (const sys::DirEntry& e : *listed) {
        EXPECT_EQ(e.path, dir.path() / e.name);
        EXPECT_FALSE(e.link);
        seen.push_back(base::utf8::from_path(e.name));
        if (e.folder) {
            seen.back().push_back('/');
        } else {
            seen.back().append(" ").append(std::to_string(e.size));
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"empty/", "sub/", "主题.txt 5"}));

    auto empty = sys::list_folder(dir / "empty");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
    // list_folder reports a missing folder as an error, while list gives an empty result for it,
    // which looks the same as an empty folder.
    auto missing = sys::list_folder(dir / "missing");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(sys::is_not_found(missing.error()));
    EXPECT_TRUE(sys::list(dir / "missing").empty());
}

TEST(SysFiles, WholeFileWritesReplaceTheContentAndReadsGiveItBack) {
    TempDir dir;
    const fs::path file = dir / "n.txt";
    EXPECT_FALSE(sys::write_whole_file(file, "a longer first text", true));
    // The second text is 3 bytes in UTF-8 and the first 19, so a tail left over from the first
    // would show up in the read.
    EXPECT_FALSE(sys::write_whole_file(file, "短", false));
    std::string bytes;
    EXPECT_FALSE(sys::read_whole_file(file, bytes));
    EXPECT_EQ(bytes, "短");
    // A failed read empties the buffer: the "短" of the read before must not pass for the content
    // of the missing file.
    EXPECT_TRUE(sys::is_not_found(sys::read_whole_file(dir / "none.txt", bytes)));
    EXPECT_EQ(bytes, "");
    auto time = sys::write_time(file);
    ASSERT_TRUE(time.ok());
    EXPECT_GT(*time, 0u);
    EXPECT_TRUE(sys::is_not_found(sys::write_time(dir / "none.txt").error()));
}

// Which failed moves are worth trying again: those of a target that another
// program holds open, never a read-only file or a folder, which stay so.
TEST(SysFiles, AReplaceIsBlockedOnlyByAnotherProgramsHandle) {
    TempDir dir;
    write_file(dir / "plain.txt", "x");
    write_file(dir / "read-only.txt", "x");
    ASSERT_TRUE(SetFileAttributesW((dir / "read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    fs::create_directory(dir / "folder");
    struct Case {
        std::error_code error;
        const char* target;
        bool blocked;
    };
    // Access denied is ambiguous, so the target decides: a plain file counts as blocked, while a
    // read-only file, a folder or a missing target does not. The last case carries the generic
    // category and is not taken for the Win32 code.
    const Case cases[] = {
        {os(ERROR_SHARING_VIOLATION), "plain.txt", true},
        {os(ERROR_LOCK_VIOLATION), "plain.txt", true},
        {os(ERROR_ACCESS_DENIED), "plain.txt", true},
        {os(ERROR_ACCESS_DENIED), "read-only.txt", false},
        {os(ERROR_ACCESS_DENIED), "folder", false},
        {os(ERROR_ACCESS_DENIED), "missing.txt", false},
        {os(ERROR_DISK_FULL), "plain.txt", false},
        {std::make_error_code(std::errc::permission_denied), "plain.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sys::is_replace_blocked(c.error, dir / c.target), c.blocked)
            << c.error.message() << " " << c.target;
    }
    // Without a path to look at, access denied is not enough to say that another program holds the
    // file.
    EXPECT_TRUE(sys::is_held_elsewhere(os(ERROR_SHARING_VIOLATION)));
    EXPECT_FALSE(sys::is_held_elsewhere(os(ERROR_ACCESS_DENIED)));
    // The attribute is taken off again, since a plain Windows delete refuses a read-only file.
    SetFileAttributesW((dir / "read-only.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}
