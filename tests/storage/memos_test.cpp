/*
 * Tests the memo calls on a real folder: listing, creating, reading, saving and renaming, with the
 * errors of each. A memo is known by its cleaned name, which fixes its file under memos, while its
 * last visit and scroll line live in meta.txt; create and rename touch both places, so their tests
 * check both. Listing joins the two, taking a memo's time from the metadata and falling back to
 * the file's write time. Names and messages outside ASCII are often spelled as UTF-8 bytes.
 */
#include "storage/memos.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/meta/meta.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using base::datetime::DateTime;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Saves the process-wide language before changing it and restores it on destruction, also when a
// failed ASSERT leaves the test early.
struct LanguageScope {
    explicit LanguageScope(std::uint8_t language) : saved(i18n::UI_LANGUAGE.load()) {
        i18n::set_ui_language(language);
    }
    ~LanguageScope() { i18n::set_ui_language(saved); }
    std::uint8_t saved;
};

// Sets a file's last-write time to a whole second since 1970.
void set_write_time(const fs::path& file, std::int64_t seconds) {
    const std::uint64_t ticks = base::datetime::to_file_time({seconds, 0});
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder as well as a file.
    HANDLE h = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The first cast keeps the low 32 bits, the shift yields the high ones. For 1'700'000'000
    // seconds the 133444736000000000 ticks split into low 3329032192 and high 31070023.
    FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
}

class Memos : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = storage::open_storage(dir.path());
        ASSERT_TRUE(opened.ok());
        store = std::move(opened).value();
    }
    // Uses the storage's own mapping from name to file and does no cleaning, so tests must pass
    // the name as it is after cleaning.
    fs::path memo(std::string_view name) { return storage::memo_path(dir.path(), name); }
    // Keeps the order of list_memos, which is what the ordering test compares.
    std::vector<std::string> listed_names() {
        std::vector<std::string> names;
        for (const auto& entry : storage::list_memos(store)) names.push_back(entry.name);
        return names;
    }

    // Declared first so that it is restored last, after the storage and then the folder are gone.
    LanguageScope english{1};
    TempDir dir;
    storage::Storage store;
};

TEST_F(Memos, ListedByTimeThenNameBytes) {
    // Six files share this time, so among them the name alone decides; the other two lie 100
    // seconds to either side.
    const std::int64_t t = 1'700'000'000;
    const std::pair<const char*, std::int64_t> files[] = {
        // The file system folds case, so "B" and "b" cannot both be there.
        {"b.txt", t},         {"C.txt", t},         {"a.b.txt", t}, {"\xE7\xAC\x94\xE8\xAE\xB0.txt", t},
        {"old.txt", t - 100}, {"new.txt", t + 100}, {"ab.txt", t},  {"a.txt", t},
    };
    for (const auto& [name, seconds] : files) {
        write_file(dir / (std::string("memos/") + name), "x");
        set_write_time(dir / (std::string("memos/") + name), seconds);
    }
    // One name per rule: nothing before the extension, an upper-case extension, another extension,
    // no dot at all, and a file in a subfolder. They keep their current write time, so one listed
    // by mistake would come ahead of the 2023 files.
    for (const char* skipped :
         {"memos/.txt", "memos/d.TXT", "memos/notes.md", "memos/txt", "memos/sub/in.txt"}) {
        write_file(dir / skipped, "x");
    }
    // Newest first, then by bytes: "C" (0x43) precedes "a" (0x61), and the Chinese name, starting
    // with 0xE7, follows the ASCII ones. The extension takes no part: with it "a.b.txt" would come
    // before "a.txt", yet "a" precedes "a.b".
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"new", "C", "a", "a.b", "ab", "b",
                                                        "\xE7\xAC\x94\xE8\xAE\xB0", "old"}));
}

TEST_F(Memos, ListingTakesLastViewedAndScrollLineFromMetadata) {
    write_file(memo("已读 seen"), "x");
    write_file(memo("plain"), "x");
    // By file time this memo (2001) is older than "plain" (2020). Its visit in 2023 puts it first,
    // so the order must come from the metadata.
    set_write_time(memo("已读 seen"), 1'000'000'000);
    set_write_time(memo("plain"), 1'600'000'000);
    const DateTime viewed = base::datetime::at_offset({1'700'000'000, 0}, 8 * 3600);
    ASSERT_TRUE(storage::meta::memo_meta_put(store, memo("已读 seen"), 12, viewed).ok());
    const auto memos = storage::list_memos(store);
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(memos[0].name, "已读 seen");
    EXPECT_EQ(memos[0].scroll_line, 12u);
    // Compared as instants, because the time went through meta.txt and may come back with another
    // offset.
    EXPECT_EQ(base::datetime::to_instant(memos[0].time), base::datetime::to_instant(viewed));
    EXPECT_EQ(memos[1].name, "plain");
    EXPECT_FALSE(memos[1].scroll_line);
    // With no entry in the metadata, the time is the file's write time.
    EXPECT_EQ(base::datetime::to_instant(memos[1].time).seconds, 1'600'000'000);
}

TEST_F(Memos, MissingFolderListsNothing) {
    // Removed after SetUp, so the folder disappears while the storage is already open.
    fs::remove_all(dir / "memos");
    EXPECT_TRUE(storage::list_memos(store).empty());
}

TEST_F(Memos, CreateCleansTheNameAndRecordsLastViewed) {
    const auto before = base::datetime::now();
    // The slash and the colon are dropped, then the outer spaces and the final dot, which leaves
    // "Plan2025 draft". The inner space stays.
    auto created = storage::create_memo(store, "  Plan/2025: draft.  ");
    ASSERT_TRUE(created.ok()) << created.error().text();
    EXPECT_EQ(created->name, "Plan2025 draft");
    EXPECT_FALSE(created->scroll_line);
    EXPECT_TRUE(fs::is_regular_file(memo("Plan2025 draft")));
    EXPECT_EQ(read_file(memo("Plan2025 draft")), "");
    const auto meta = storage::meta::meta_get(store, "memos/Plan2025 draft.txt");
    ASSERT_TRUE(meta.has_value());
    ASSERT_TRUE(meta->last_viewed.has_value());
    EXPECT_GE(base::datetime::to_instant(*meta->last_viewed).seconds, before.seconds);
    // A memo's entry carries a visit, not a modification time as a topic's does.
    EXPECT_FALSE(meta->modified);

    // Nothing is left of this name after cleaning, so the default name is used.
    auto dots = storage::create_memo(store, ". . .");
    ASSERT_TRUE(dots.ok());
    EXPECT_EQ(dots->name, "Untitled");
}

TEST_F(Memos, CreateRefusesAnExistingNameWithoutTouchingIt) {
    write_file(memo("\xE7\xAC\x94\xE8\xAE\xB0"), "keep");
    // The surrounding spaces are cleaned away before the check for an existing file; otherwise
    // this would pass as a new name.
    auto again = storage::create_memo(store, " \xE7\xAC\x94\xE8\xAE\xB0 ");
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(
        again.error().text(),
        "A memo named \xE2\x80\x9C\xE7\xAC\x94\xE8\xAE\xB0\xE2\x80\x9D already exists; pick another name");
    EXPECT_EQ(read_file(memo("\xE7\xAC\x94\xE8\xAE\xB0")), "keep");
    // A refused create must not record a visit for the memo that was already there.
    EXPECT_FALSE(storage::meta::meta_get(store, "memos/\xE7\xAC\x94\xE8\xAE\xB0.txt"));
}

TEST_F(Memos, CreateReportsANameThatCannotBeMade) {
    // Windows file systems commonly limit one name to 255 characters, so the name passes cleaning
    // and fails when the file is made. The message quotes it in full, which shows it was not
    // shortened.
    const std::string long_name(300, 'n');
    auto created = storage::create_memo(store, long_name);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().message,
              "Failed to create the memo: " + base::utf8::quoted_path(memo(long_name)));
    EXPECT_FALSE(created.error().causes.empty());
}

TEST_F(Memos, CreateReportsAFailedMetadataWriteAndKeepsTheFile) {
    // Another program holds meta.txt open without sharing: it can be neither
    // read, moved aside nor replaced.
    write_file(dir / "meta.txt", "schema = 2\n");
    HANDLE held = CreateFileW((dir / "meta.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto created = storage::create_memo(store, "m");
    // Closed before the first ASSERT, so an early exit leaks no handle, and before meta.txt is
    // read below, which the exclusive handle would prevent.
    CloseHandle(held);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().message, "Failed to write the memo metadata");
    EXPECT_FALSE(created.error().causes.empty());
    // The file is made before the metadata is written and is not taken back, so after this error
    // the memo exists without an entry.
    EXPECT_TRUE(fs::is_regular_file(memo("m")));
    EXPECT_EQ(read_file(dir / "meta.txt"), "schema = 2\n");
}

TEST_F(Memos, ReadAndSave) {
    write_file(memo("a"), "\xE4\xB8\xAD\xE6\x96\x87\n\xF0\x9F\x98\x80");
    auto text = storage::read_memo(dir.path(), "a");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "\xE4\xB8\xAD\xE6\x96\x87\n\xF0\x9F\x98\x80");
    ASSERT_TRUE(storage::save_memo(dir.path(), "a", "new text").ok());
    EXPECT_EQ(read_file(memo("a")), "new text");
}

TEST_F(Memos, ReadAndSaveErrors) {
    auto missing = storage::read_memo(dir.path(), "none");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text(), "Memo \xE2\x80\x9Cnone\xE2\x80\x9D does not exist");
    // A missing memo is reported without a cause; the failed reads below do carry one.
    EXPECT_TRUE(missing.error().causes.empty());

    auto not_saved = storage::save_memo(dir.path(), "none", "text");
    ASSERT_FALSE(not_saved.ok());
    EXPECT_EQ(not_saved.error().text(), "Memo \xE2\x80\x9Cnone\xE2\x80\x9D does not exist");
    EXPECT_FALSE(testing_support::exists(memo("none")));

    // 0xC3 calls for a continuation byte, and "(" is not one, so the text is not valid UTF-8.
    write_file(memo("bad"), "\xC3(");
    // memo() adds the extension, so this is a folder named folder.txt, which stands where a memo
    // file would be.
    fs::create_directories(memo("folder"));
    for (const char* name : {"bad", "folder"}) {
        auto failed = storage::read_memo(dir.path(), name);
        ASSERT_FALSE(failed.ok()) << name;
        EXPECT_EQ(failed.error().message, "Failed to read the memo: " + base::utf8::quoted_path(memo(name)));
        EXPECT_FALSE(failed.error().causes.empty());
    }
    auto into_folder = storage::save_memo(dir.path(), "folder", "text");
    ASSERT_FALSE(into_folder.ok());
    EXPECT_EQ(into_folder.error().message,
              "Failed to save the memo: " + base::utf8::quoted_path(memo("folder")));
    // The failed save must not have replaced the folder with a file.
    EXPECT_TRUE(fs::is_directory(memo("folder")));
}

TEST_F(Memos, RenameMovesTheFileAndItsMetadata) {
    write_file(memo("old"), "body");
    const DateTime viewed = base::datetime::at_offset({1'700'000'000, 0}, 0);
    ASSERT_TRUE(storage::meta::memo_meta_put(store, memo("old"), 7, viewed).ok());
    // The new name is cleaned as in create: the spaces and the question mark go.
    auto renamed = storage::rename_memo(store, "old", " \xE6\x96\xB0\xE5\x90\x8D? ");
    ASSERT_TRUE(renamed.ok()) << renamed.error().text();
    EXPECT_EQ(renamed->name, "\xE6\x96\xB0\xE5\x90\x8D");
    EXPECT_EQ(renamed->scroll_line, 7u);
    // Renaming does not count as a visit; the old time moves along with the scroll line.
    EXPECT_EQ(base::datetime::to_instant(renamed->time), base::datetime::to_instant(viewed));
    EXPECT_FALSE(testing_support::exists(memo("old")));
    EXPECT_EQ(read_file(memo("\xE6\x96\xB0\xE5\x90\x8D")), "body");
    EXPECT_FALSE(storage::meta::meta_get(store, "memos/old.txt"));
    EXPECT_TRUE(storage::meta::meta_get(store, "memos/\xE6\x96\xB0\xE5\x90\x8D.txt"));
}

TEST_F(Memos, RenameErrors) {
    write_file(memo("a"), "A");
    write_file(memo("b"), "B");
    // Each case is old name, new name, expected text. " a. " cleans to "a", so the comparison with
    // the old name happens after cleaning. The literals are split after \x9C because a hex escape
    // takes every hex digit that follows, and "b" or "A" would become part of it.
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        {{"a", " a. "}, "The new name is the same as the old one"},
        {{"gone", "c"}, "Memo \xE2\x80\x9Cgone\xE2\x80\x9D does not exist"},
        {{"a", "b"},
         "A memo named \xE2\x80\x9C"
         "b\xE2\x80\x9D already exists; pick another name"},
        // The file system ignores letter case, so a case-only rename meets the old file.
        {{"a", "A"},
         "A memo named \xE2\x80\x9C"
         "A\xE2\x80\x9D already exists; pick another name"},
    };
    for (const auto& [names, message] : cases) {
        auto renamed = storage::rename_memo(store, names.first, names.second);
        ASSERT_FALSE(renamed.ok()) << names.second;
        EXPECT_EQ(renamed.error().text(), message);
    }
    // The cases run in sequence on the same two files, so this also shows that none of the
    // refusals moved or overwrote anything.
    EXPECT_EQ(read_file(memo("a")), "A");
    EXPECT_EQ(read_file(memo("b")), "B");

    const std::string long_name(300, 'n');
    auto too_long = storage::rename_memo(store, "a", long_name);
    ASSERT_FALSE(too_long.ok());
    // Names both paths, since either the old or the new one may be the reason for the failure.
    EXPECT_EQ(too_long.error().message, "Rename failed: " + base::utf8::quoted_path(memo("a")) +
                                            " \xE2\x86\x92 " + base::utf8::quoted_path(memo(long_name)));
    EXPECT_FALSE(too_long.error().causes.empty());
    EXPECT_EQ(read_file(memo("a")), "A");
}

TEST_F(Memos, ErrorsInChinese) {
    // Nested in the fixture's English scope: it ends first and returns to English, then the
    // fixture restores the language from before the test.
    LanguageScope chinese(0);
    EXPECT_EQ(storage::read_memo(dir.path(), "x").error().text(), "备忘「x」不存在");
    write_file(memo("a"), "");
    EXPECT_EQ(storage::rename_memo(store, "a", "a").error().text(), "新名称与原名称相同");
    EXPECT_EQ(storage::create_memo(store, "a").error().text(), "备忘「a」已存在，请换名称");
    // The error is built directly, which spares the test from staging a delete that fails.
    EXPECT_EQ(storage::err_delete_memo(memo("a")).text(),
              "删除备忘失败：" + base::utf8::quoted_path(memo("a")));
}

}  // namespace
