/*
 * Exercises diary storage against real folders, giving each test its own temporary directory.
 * Opening a storage root creates the section folders and tidies empty assets folders; the other
 * tests call the path, listing, tree and reading functions directly on files they write
 * themselves. Listing goes by file name and date rather than by folder, and the tree groups the
 * same kind of days by year and month. Expected error texts depend on the global UI language, so
 * tests that compare them set it first.
 */
#include "storage/diary.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/storage.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using base::datetime::Date;
using testing_support::TempDir;
using testing_support::write_file;

// Sets the global UI language for one scope, with 1 for English and 0 for Chinese in the texts
// checked below. The old value is read in the initialiser, before the body overwrites it. The
// destructor restores it even when a failed ASSERT leaves the test early, so later tests are not
// affected.
struct LanguageScope {
    explicit LanguageScope(std::uint8_t language) : saved(i18n::UI_LANGUAGE.load()) {
        i18n::set_ui_language(language);
    }
    ~LanguageScope() { i18n::set_ui_language(saved); }
    std::uint8_t saved;
};

// Turns each day into "path=date" relative to the temporary root, so expected lists can be plain
// strings. Order is kept, as the callers check it. Backslashes become slashes so the same strings
// match on Windows.
std::vector<std::string> relative_names(const TempDir& dir, const std::vector<storage::DiaryDay>& days) {
    std::vector<std::string> out;
    for (const auto& day : days) {
        std::string rel = base::utf8::from_path(day.path.lexically_relative(dir.path()));
        std::replace(rel.begin(), rel.end(), '\\', '/');
        out.push_back(rel + "=" + base::datetime::format_date(day.date));
    }
    return out;
}

TEST(OpenStorage, CreatesAMissingRootWithItsSections) {
    TempDir dir;
    // Two levels are missing, so the parent has to be created as well as the root.
    const fs::path root = dir / "new/deeper";
    auto storage = storage::open_storage(root);
    ASSERT_TRUE(storage.ok()) << storage.error().text();
    EXPECT_EQ(storage->root, root);
    ASSERT_NE(storage->meta, nullptr);
    for (const char* section : {"diary", "topics", "memos"})
        EXPECT_TRUE(fs::is_directory(root / section)) << section;
}

TEST(OpenStorage, RemovesOnlyEmptyAssetsFolders) {
    TempDir dir;
    fs::create_directories(dir / "diary/assets");
    write_file(dir / "topics/assets/x.png", "png");
    // A subfolder is enough to keep an assets folder, even though the subfolder is itself empty.
    fs::create_directories(dir / "memos/assets/sub");
    ASSERT_TRUE(storage::open_storage(dir.path()).ok());
    EXPECT_FALSE(testing_support::exists(dir / "diary/assets"));
    EXPECT_TRUE(testing_support::exists(dir / "topics/assets/x.png"));
    EXPECT_TRUE(testing_support::exists(dir / "memos/assets/sub"));
}

TEST(OpenStorage, AFileWhereASectionFolderBelongsIsAnError) {
    LanguageScope english(1);
    TempDir dir;
    // A plain file takes the name of the second section, so creating that folder must fail.
    write_file(dir / "topics", "not a folder");
    auto storage = storage::open_storage(dir.path());
    ASSERT_FALSE(storage.ok());
    const std::string text = storage.error().text();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The cause after the last colon is left open.
    EXPECT_EQ(text.rfind("Failed to create the folder: " + base::utf8::quoted_path(dir / "topics") + ": ", 0),
              0u)
        << text;
    EXPECT_FALSE(storage.error().causes.empty());
    // Sections before the failing one were made; none after it.
    EXPECT_TRUE(fs::is_directory(dir / "diary"));
    EXPECT_FALSE(testing_support::exists(dir / "memos"));
}

TEST(DiaryDayPath, UsesYearAndMonthFolders) {
    TempDir dir;
    EXPECT_EQ(storage::diary_day_path(dir.path(), {2024, 5, 1}), dir / "diary/2024/05/2024-05-01.txt");
    // The year is padded to four digits in both the folder and the file name, so 987 becomes 0987.
    EXPECT_EQ(storage::diary_day_path(dir.path(), {987, 12, 31}), dir / "diary/0987/12/0987-12-31.txt");
}

TEST(DiaryFileName, ShapeAndDate) {
    // The last name has the right length, 14 characters, but a digit where the dot belongs. The
    // one before it starts with a full-width digit, which is not an ASCII digit.
    const std::pair<const char*, bool> names[] = {
        {"2024-05-01.txt", true},  {"2024-02-30.txt", true},  // the shape only
        {"2024-5-1.txt", false},   {"2024-05-01.TXT", false},  {"2024-05-01.txt.bak", false},
        {"2024_05_01.txt", false}, {"２024-05-01.txt", false}, {"2024-05-011txt", false},
    };
    for (const auto& [name, shaped] : names) EXPECT_EQ(storage::is_diary_file_name(name), shaped) << name;
    // Parsing takes the name without its extension and checks the calendar too: February 30 has a
    // valid shape but no date, while February 29 exists in the leap year 2024.
    EXPECT_FALSE(storage::parse_diary_date("2024-02-30"));
    EXPECT_FALSE(storage::parse_diary_date("2024-13-01"));
    EXPECT_EQ(storage::parse_diary_date("2024-02-29"), (Date{2024, 2, 29}));
}

TEST(ListDiaryDays, FindsDaysAnywhereButInAssetsNewestFirst) {
    TempDir dir;
    // The folders need not agree with the date: one file lies directly under diary and another in
    // a folder named x.
    for (const char* file : {"diary/2024/05/2024-05-01.txt", "diary/2024-05-03.txt", "diary/x/2023-01-09.txt",
                             "diary/2024/06/2024-06-30.txt", "diary/2025/01/2025-01-01.txt"}) {
        write_file(dir / file, "day");
    }
    // None of these is a diary day.
    for (const char* file :
         {"diary/2024/05/2024-5-2.txt", "diary/2024/05/2024-05-02.TXT", "diary/2024/05/2024-05-04.txt.bak",
          "diary/2024/13/2024-13-01.txt", "diary/2024/02/2024-02-30.txt", "diary/assets/2024-05-05.txt",
          "diary/2024/assets/2024-05-06.txt", "diary/2024/05/notes.txt"}) {
        write_file(dir / file, "no");
    }
    fs::create_directories(dir / "diary/2024/05/2024-05-07.txt");  // a folder: entered, not a day
    // Order comes from the date and not the path. 2024-05-03, directly under diary, falls between
    // the June file and the May 1 file from the month folders.
    EXPECT_EQ(relative_names(dir, storage::list_diary_days(dir.path())),
              (std::vector<std::string>{
                  "diary/2025/01/2025-01-01.txt=2025-01-01", "diary/2024/06/2024-06-30.txt=2024-06-30",
                  "diary/2024-05-03.txt=2024-05-03", "diary/2024/05/2024-05-01.txt=2024-05-01",
                  "diary/x/2023-01-09.txt=2023-01-09"}));
}

TEST(ListDiaryDays, MissingFolderGivesNothing) {
    TempDir dir;
    EXPECT_TRUE(storage::list_diary_days(dir.path()).empty());
    // A file in place of the diary folder also gives an empty list and not an error.
    write_file(dir / "diary", "a file, not a folder");
    EXPECT_TRUE(storage::list_diary_days(dir.path()).empty());
}

TEST(DiaryTree, GroupsByYearAndMonthNewestFirst) {
    TempDir dir;
    for (const char* file :
         {"diary/2024/05/2024-05-01.txt", "diary/2024/05/2024-05-20.txt", "diary/2024/01/2024-01-02.txt",
          "diary/2023/12/2023-12-31.txt", "diary/2023-12-01.txt"}) {
        // The files are empty, which does not keep a day out of the tree.
        write_file(dir / file, "");
    }
    const auto years = storage::diary_tree(dir.path());
    std::vector<std::string> shape;
    // Flattens the tree to one line per month, so a single comparison covers the grouping and the
    // order at all three levels. Numbers are unpadded: May 2024 becomes "2024-5: 20 1".
    for (const auto& year : years) {
        for (const auto& month : year.months) {
            std::string line = std::to_string(year.year);
            line += '-';
            line += std::to_string(month.month);
            line += ':';
            for (const auto& day : month.days) {
                line += ' ';
                line += std::to_string(day.date.day);
            }
            shape.push_back(line);
        }
    }
    EXPECT_EQ(shape, (std::vector<std::string>{"2024-5: 20 1", "2024-1: 2", "2023-12: 31 1"}));
    ASSERT_EQ(years.size(), 2u);
    // The second year is 2023, its first month December and its second day the 1st. That file lies
    // directly under diary, yet shares a month with the one in 2023/12 and keeps its real path.
    EXPECT_EQ(years[1].months[0].days[1].path, dir / "diary/2023-12-01.txt");
}

TEST(ReadDiary, MissingDayIsEmptyOtherFailuresAreErrors) {
    LanguageScope english(1);
    TempDir dir;
    const fs::path day = storage::diary_day_path(dir.path(), {2024, 5, 1});
    // The file does not exist yet, so a day never written reads as empty text and counts as
    // success.
    auto empty = storage::read_diary(dir.path(), {2024, 5, 1});
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, "");

    write_file(day, "\xE6\x97\xA5\xE8\xAE\xB0\r\nline \xF0\x9F\x98\x80");
    auto text = storage::read_diary(dir.path(), {2024, 5, 1});
    ASSERT_TRUE(text.ok());
    // The bytes come back unchanged, including the CRLF line end.
    EXPECT_EQ(*text, "\xE6\x97\xA5\xE8\xAE\xB0\r\nline \xF0\x9F\x98\x80");

    // Not UTF-8, and a folder where the day's file belongs.
    write_file(day, "caf\xE9");
    const fs::path folder_day = storage::diary_day_path(dir.path(), {2024, 5, 2});
    fs::create_directories(folder_day);
    for (const auto& [date, path] :
         {std::pair{Date{2024, 5, 1}, day}, std::pair{Date{2024, 5, 2}, folder_day}}) {
        auto failed = storage::read_diary(dir.path(), date);
        ASSERT_FALSE(failed.ok());
        // Only the top message is compared; for the cause it is enough that one exists.
        EXPECT_EQ(failed.error().message, "Failed to read the diary file: " + base::utf8::quoted_path(path));
        EXPECT_FALSE(failed.error().causes.empty());
    }
}

TEST(ErrDelete, NamesTheFileInBothLanguages) {
    // The file is never created, as the message needs only its path.
    TempDir dir;
    const fs::path file = dir / "diary/2024/05/2024-05-01.txt";
    {
        LanguageScope english(1);
        EXPECT_EQ(storage::err_delete_diary(file).text(),
                  "Failed to delete the diary file: " + base::utf8::quoted_path(file));
    }
    LanguageScope chinese(0);
    EXPECT_EQ(storage::err_delete_diary(file).text(), "删除日记失败：" + base::utf8::quoted_path(file));
}

}  // namespace
