/*
 * Checks reading whole files as text, using real files in a temporary folder. Each test sets up
 * the file state first, then looks at the bytes or the error that storage returns. The error
 * message depends on a global language setting, which guards set and restore.
 */
#include "storage/text_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/env_guard.h"
#include "support/fixture.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(ReadTextFile, GivesTheWholeFile) {
    TempDir dir;
    std::string big(200'000, 'x');
    // Multi-byte characters, CRLF and a byte order mark at the very end would expose a short read,
    // newline translation or stripping beyond the start.
    big += "日记\xF0\x9F\x98\x80\r\n\xEF\xBB\xBF";
    const std::string contents[] = {"", "plain", "\xEF\xBB\xBFwith a byte order mark", big};
    for (const auto& content : contents) {
        testing_support::write_file(dir / "日记.txt", content);
        const storage::FileRead read = storage::read_text_file(dir / "日记.txt");
        ASSERT_TRUE(read.ok()) << read.error.message();
        EXPECT_EQ(read.bytes, content);
    }
}

TEST(ReadTextFile, InvalidUtf8IsItsOwnError) {
    TempDir dir;
    // In order: a byte UTF-8 never uses, a sequence cut off at the end, an encoded surrogate, an
    // overlong slash and a stray continuation byte.
    const char* invalid[] = {"\xFF", "abc\xC3", "\xED\xA0\x80", "\xC0\xAF", "ok\x80ok"};
    for (const char* content : invalid) {
        testing_support::write_file(dir / "a.txt", content);
        const storage::FileRead text = storage::read_text_file(dir / "a.txt");
        EXPECT_FALSE(text.ok()) << content;
        EXPECT_EQ(text.error, storage::not_utf8_error());
        EXPECT_FALSE(text.missing());
        EXPECT_TRUE(text.bytes.empty());
        // The bytes themselves still read.
        const storage::FileRead bytes = storage::read_file(dir / "a.txt");
        ASSERT_TRUE(bytes.ok());
        EXPECT_EQ(bytes.bytes, content);
    }
    testing_support::LanguageGuard english(1);
    EXPECT_EQ(storage::not_utf8_error().message(), "The file is not valid UTF-8 text");
    // Guards unwind in reverse, so this one puts English back before the first restores the
    // language found at the start.
    testing_support::LanguageGuard chinese(0);
    EXPECT_EQ(storage::not_utf8_error().message(), "文件不是有效的 UTF-8 文本");
}

TEST(ReadTextFile, MissingIsToldApartFromOtherFailures) {
    TempDir dir;
    const storage::FileRead no_file = storage::read_text_file(dir / "none.txt");
    EXPECT_FALSE(no_file.ok());
    EXPECT_TRUE(no_file.missing());
    const storage::FileRead no_folder = storage::read_text_file(dir / "none/a.txt");
    EXPECT_FALSE(no_folder.ok());
    EXPECT_TRUE(no_folder.missing());

    // The path exists, so failing to read it must not count as missing.
    fs::create_directory(dir / "folder.txt");
    const storage::FileRead folder = storage::read_text_file(dir / "folder.txt");
    EXPECT_FALSE(folder.ok());
    EXPECT_FALSE(folder.missing());
    EXPECT_EQ(folder.error.category(), std::system_category());

    testing_support::write_file(dir / "locked.txt", "x");
    // Share mode 0 refuses other opens while this handle lives, which gives the sharing violation
    // expected below.
    HANDLE held =
        CreateFileW((dir / "locked.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const storage::FileRead locked = storage::read_text_file(dir / "locked.txt");
    // Closed before the checks, since an open handle would keep TempDir from deleting the file.
    CloseHandle(held);
    EXPECT_FALSE(locked.missing());
    EXPECT_EQ(locked.error.value(), ERROR_SHARING_VIOLATION);
}
