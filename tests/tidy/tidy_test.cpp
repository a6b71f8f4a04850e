/*
 * Checks the tidying pass over a storage folder: it files diary days by year and month and closed
 * topics by year and quarter, merges old side files into the one metadata store and renames old
 * "closed" folders. Most tests lay out files and metadata, run the pass, then compare its counts,
 * the files on disk and the metadata keys. The pass can also fill a listing of the diary days,
 * which is checked against a fresh scan and fed to the navigation state. Others cover the removal
 * of empty days, links that lead outside the storage folder, and a pass that was interrupted or
 * kept from reading meta.txt.
 */
#include "storage/tidy/tidy.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "base/datetime.h"
#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/meta/meta.h"
#include "storage/nav/nav_state.h"
#include "storage/storage.h"
#include "support/fixture.h"
#include "sys/faults.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using base::datetime::to_instant;

namespace {

// A text that does not parse is recorded as a test failure, and the default value lets the test
// run on.
base::datetime::DateTime at(const char* text) {
    auto t = base::datetime::parse_rfc3339(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(base::datetime::DateTime{});
}

// Gives each test a fresh storage opened on its own temporary folder. The helpers take paths
// relative to that folder, written with '/', which is also the form of the metadata keys.
class Tidy : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = storage::open_storage(dir_.path());
        ASSERT_TRUE(opened.ok()) << opened.error().text();
        storage_ = std::move(opened).value();
    }
    fs::path path(std::string_view relative) const { return dir_ / relative; }
    // The default text is not empty, so a day counts as empty only where a test passes "".
    void file(std::string_view relative, std::string_view text = "x") {
        testing_support::write_file(path(relative), text);
    }
    bool exists(std::string_view relative) const { return testing_support::exists(path(relative)); }
    std::string read(std::string_view relative) const { return testing_support::read_file(path(relative)); }
    // A null time or an absent scroll leaves that field out of the put. The ASSERT ends just this
    // helper, not the test that calls it.
    void set_times(std::string_view relative, const char* modified, const char* closed = nullptr,
                   std::optional<std::uint32_t> scroll = std::nullopt) {
        std::optional<base::datetime::DateTime> m, c;
        if (modified) m = at(modified);
        if (closed) c = at(closed);
        ASSERT_TRUE(storage::meta::meta_put(storage_, path(relative), scroll, m, c).ok());
    }
    std::optional<storage::meta::MetaEntry> entry(std::string_view key) const {
        return storage::meta::meta_get(storage_, key);
    }

    // Members are destroyed in reverse order, so the storage goes before the folder it was opened
    // on.
    testing_support::TempDir dir_;
    storage::Storage storage_;
};

}  // namespace

TEST_F(Tidy, ATidyFolderGivesZeroCountsAndWritesNothing) {
    file("diary/2024/05/2024-05-01.txt");
    file("topics/A.txt");
    file("topics/Closed/2024/Q2/B.txt");
    file("memos/M.txt");
    const storage::TidyCounts counts = storage::tidy_storage(storage_);
    EXPECT_EQ(counts, storage::TidyCounts{});
    EXPECT_FALSE(storage::tidied_anything(counts));
    // The metadata file is not created either, so a pass with nothing to do leaves no trace.
    EXPECT_FALSE(exists("meta.txt"));
    EXPECT_TRUE(exists("topics/Closed/2024/Q2/B.txt"));
}

TEST_F(Tidy, DiaryDaysMoveIntoTheirYearAndMonthFolders) {
    // The text names pic.png by a relative path, so the picture has to move with the day or the
    // reference would break.
    file("diary/2024-05-01.txt", "![](pic.png)");
    file("diary/pic.png", "img");
    // The scroll line serves as a marker: 12 must turn up under the new key and the old key must
    // be gone.
    set_times("diary/2024-05-01.txt", nullptr, nullptr, 12);
    // A day that got only as far as its year folder is moved the rest of the way.
    file("diary/2024/2024-05-02.txt", "from year folder");
    file("diary/2024/05/2024-06-01.txt", "wrong month folder stays");
    file("diary/old/2024-05-03.txt", "other folder stays");
    // The place is already taken, so the loose copy stays where it is and neither text is lost.
    file("diary/2024-05-04.txt", "loose copy");
    file("diary/2024/05/2024-05-04.txt", "already filed");
    file("diary/2024-02-30.txt", "");  // not a date
    // Filing goes by the exact form of the name: a month or day without its leading zero, or an
    // upper-case extension, is left alone.
    file("diary/2024-5-1.txt");
    file("diary/2024-05-05.TXT");

    const storage::TidyCounts counts = storage::tidy_storage(storage_);
    // The two are 2024-05-01 from the diary folder and 2024-05-02 from the year folder.
    EXPECT_EQ(counts.diary_moved, 2u);
    EXPECT_EQ(read("diary/2024/05/2024-05-01.txt"), "![](pic.png)");
    EXPECT_EQ(read("diary/2024/05/pic.png"), "img");
    EXPECT_EQ(entry("diary/2024/05/2024-05-01.txt").value_or(storage::meta::MetaEntry{}).scroll_line, 12u);
    EXPECT_FALSE(entry("diary/2024-05-01.txt").has_value());
    EXPECT_EQ(read("diary/2024/05/2024-05-02.txt"), "from year folder");
    EXPECT_TRUE(exists("diary/2024/05/2024-06-01.txt"));
    EXPECT_TRUE(exists("diary/old/2024-05-03.txt"));
    EXPECT_EQ(read("diary/2024-05-04.txt"), "loose copy");
    EXPECT_EQ(read("diary/2024/05/2024-05-04.txt"), "already filed");
    EXPECT_TRUE(exists("diary/2024-02-30.txt"));
    EXPECT_TRUE(exists("diary/2024-5-1.txt"));
    EXPECT_TRUE(exists("diary/2024-05-05.TXT"));
}

TEST_F(Tidy, LegacySideFilesMergeWithoutOverridingExistingEntries) {
    file("topics/New.txt");
    file("topics/New.txt.meta", "closed = \"2024-05-02T10:00:00+08:00\"\nscroll_line = 4\n");
    file("topics/Known.txt");
    set_times("topics/Known.txt", "2025-01-01T00:00:00+08:00");
    file("topics/Known.txt.meta", "scroll_line = 99\n");
    // This side file belongs to no document: it must go without leaving an entry behind.
    file("memos/Gone.txt.meta", "scroll_line = 1\n");
    file("diary/2024/05/2024-05-01.txt.meta", "last_viewed = \"2024-05-01T09:00:00+08:00\"\n");
    file("diary/2024/05/2024-05-01.txt");

    const storage::TidyCounts counts = storage::tidy_storage(storage_);
    // New.txt and the diary day take theirs over. Known.txt has an entry already and Gone.txt does
    // not exist, so neither is counted.
    EXPECT_EQ(counts.legacy_merged, 2u);
    const auto merged = entry("topics/New.txt");
    ASSERT_TRUE(merged.has_value());
    EXPECT_EQ(merged->scroll_line, 4u);
    ASSERT_TRUE(merged->closed.has_value());
    // Times are compared as instants, so the offset in which they were stored does not matter.
    EXPECT_EQ(to_instant(*merged->closed), to_instant(at("2024-05-02T10:00:00+08:00")));
    // Unset times default to the document's own time.
    EXPECT_TRUE(merged->modified.has_value());
    EXPECT_TRUE(merged->last_viewed.has_value());
    const auto known = entry("topics/Known.txt");
    ASSERT_TRUE(known.has_value());
    // An existing entry wins as a whole: the 99 is not taken although the entry had no scroll line
    // of its own.
    EXPECT_FALSE(known->scroll_line.has_value());
    EXPECT_FALSE(entry("memos/Gone.txt").has_value());
    const auto day = entry("diary/2024/05/2024-05-01.txt");
    ASSERT_TRUE(day.has_value() && day->last_viewed.has_value());
    EXPECT_EQ(to_instant(*day->last_viewed), to_instant(at("2024-05-01T09:00:00+08:00")));
    // All four side files are deleted, also the two that were not merged.
    for (const char* side : {"topics/New.txt.meta", "topics/Known.txt.meta", "memos/Gone.txt.meta",
                             "diary/2024/05/2024-05-01.txt.meta"}) {
        EXPECT_FALSE(exists(side)) << side;
    }
}

TEST_F(Tidy, ClosedTopicsAreFiledByQuarter) {
    file("topics/Closed/A.txt", "![](a.png)");
    file("topics/Closed/a.png", "img");
    file("topics/Closed/A/Sub.txt");
    // The closing time decides, not the last change: May 2024 gives 2024/Q2, where January would
    // have given Q1.
    set_times("topics/Closed/A.txt", "2024-01-01T00:00:00+08:00", "2024-05-10T12:00:00+08:00");
    file("topics/Closed/B.txt");
    // No closing time is recorded, so the time of the last change stands in. August gives Q3, and
    // the pass then stores that time as the closing time.
    set_times("topics/Closed/B.txt", "2024-08-15T12:00:00+08:00");
    file("topics/Closed/2023/C.txt");
    // The year folder it sits in does not count: closed in January 2024, the topic goes from 2023
    // to 2024/Q1.
    set_times("topics/Closed/2023/C.txt", "2023-12-01T00:00:00+08:00", "2024-01-15T12:00:00+08:00");
    // Its subtopic folder is named like the year it would be filed under.
    file("topics/Closed/2024.txt");
    // Its place would be 2024/Q1/2024.txt, with the folder 2024 moved to a place inside itself.
    // The topic therefore stays and is not counted.
    set_times("topics/Closed/2024.txt", "2024-02-01T12:00:00+08:00", "2024-02-01T12:00:00+08:00");
    // Closed topics of a filed topic's subtopics are reached too.
    file("topics/Closed/2024/Q2/P.txt");
    file("topics/Closed/2024/Q2/P/Closed/D.txt");
    // November gives Q4, below the Closed folder of P and not below the topmost one.
    set_times("topics/Closed/2024/Q2/P/Closed/D.txt", "2024-11-20T12:00:00+08:00",
              "2024-11-20T12:00:00+08:00");
    // The Closed folders of open topics are not tidied.
    file("topics/Open.txt");
    file("topics/Open/Closed/E.txt");

    const storage::TidyCounts counts = storage::tidy_storage(storage_);
    // These are A, B, C and D; 2024.txt and E.txt stay where they are.
    EXPECT_EQ(counts.closed_filed, 4u);
    EXPECT_TRUE(exists("topics/Closed/2024/Q2/A.txt"));
    // The subtopic folder goes along with its topic and is not counted separately.
    EXPECT_TRUE(exists("topics/Closed/2024/Q2/A/Sub.txt"));
    EXPECT_EQ(read("topics/Closed/2024/Q2/a.png"), "img");
    EXPECT_TRUE(exists("topics/Closed/2024/Q3/B.txt"));
    const auto b = entry("topics/Closed/2024/Q3/B.txt");
    ASSERT_TRUE(b.has_value() && b->closed.has_value());
    EXPECT_EQ(to_instant(*b->closed), to_instant(at("2024-08-15T12:00:00+08:00")));
    EXPECT_TRUE(exists("topics/Closed/2024/Q1/C.txt"));
    EXPECT_TRUE(exists("topics/Closed/2024.txt"));
    EXPECT_TRUE(exists("topics/Closed/2024/Q2/P/Closed/2024/Q4/D.txt"));
    EXPECT_TRUE(exists("topics/Open/Closed/E.txt"));
    // The metadata follows the file to its new key, and the old key is dropped.
    EXPECT_TRUE(entry("topics/Closed/2024/Q2/A.txt").has_value());
    EXPECT_FALSE(entry("topics/Closed/A.txt").has_value());
}

TEST_F(Tidy, LegacyClosedFoldersAreRenamedUnlessClosedExists) {
    file("topics/已关闭/2024/Q1/A.txt");
    // X has both folders. The old one is not merged into the other, so B.txt stays and just the
    // rename at the top is counted.
    file("topics/X/已关闭/B.txt");
    file("topics/X/Closed/C.txt");
    const storage::TidyCounts counts = storage::tidy_storage(storage_);
    EXPECT_EQ(counts.legacy_folders, 1u);
    EXPECT_TRUE(exists("topics/Closed/2024/Q1/A.txt"));
    EXPECT_TRUE(exists("topics/X/已关闭/B.txt"));
}

TEST_F(Tidy, SummaryLineInBothLanguages) {
    // The order of the fields shows in the texts below: diary days, closed topics, side files,
    // renamed folders. Four different numbers would reveal a swap.
    const storage::TidyCounts counts{1, 2, 3, 4};
    EXPECT_TRUE(storage::tidied_anything(counts));
    // A single count is enough, even the last one.
    EXPECT_TRUE(storage::tidied_anything(storage::TidyCounts{0, 0, 0, 1}));
    // 1 selects the English line and 0 the Chinese one, which comes last, so the test ends with
    // the language at 0.
    i18n::set_ui_language(1);
    EXPECT_EQ(
        storage::tidy_summary(counts),
        "Tidied 1 diary file(s) into year/month folders and 2 closed topic(s) into year/quarter folders; 3 "
        "legacy metadata file(s) merged into the unified store; 4 \"closed\" folder(s) renamed to Closed");
    i18n::set_ui_language(0);
    EXPECT_EQ(storage::tidy_summary(counts),
              "已按年/月整理日记 1 篇、按年/季度整理已关闭事务 2 个，旧版元数据 3 份已并入统一文件，4 "
              "处「已关闭」目录已更名为 Closed");
}

TEST_F(Tidy, EmptyDiaryDaysAreRemovedAndDateFoldersPruned) {
    file("diary/2024/05/2024-05-01.txt", "");
    set_times("diary/2024/05/2024-05-01.txt", nullptr, nullptr, 3);
    file("diary/2024/05/2024-05-02.txt", "kept");
    file("diary/2024/06/2024-06-01.txt", "");
    // For the removal the shape of the name is enough: this impossible date goes, while the
    // tidying pass does not file it.
    file("diary/2024-02-30.txt", "");
    // A day in a folder that is neither a year nor a month is not touched, and neither is a file
    // without a date for a name.
    file("diary/assets/2024-01-01.txt", "");
    file("diary/notes.txt", "");
    std::uint64_t removed = 0;
    storage::remove_empty_diaries(storage_, path("diary"), removed);
    // The three are 2024-05-01, 2024-06-01 and 2024-02-30.
    EXPECT_EQ(removed, 3u);
    EXPECT_FALSE(exists("diary/2024/05/2024-05-01.txt"));
    // The entry goes with the file; otherwise the scroll line would wait for a later day of the
    // same name.
    EXPECT_FALSE(entry("diary/2024/05/2024-05-01.txt").has_value());
    EXPECT_FALSE(exists("diary/2024-02-30.txt"));
    EXPECT_TRUE(exists("diary/assets/2024-01-01.txt"));
    EXPECT_TRUE(exists("diary/notes.txt"));
    EXPECT_TRUE(exists("diary/2024/06"));  // no folder is removed here

    // The path is that of a day already gone and serves to find its folders. The month 06 is empty
    // and goes, while 2024 stays because it still holds 05.
    storage::prune_empty_date_dirs(path("diary/2024/06/2024-06-01.txt"));
    EXPECT_FALSE(exists("diary/2024/06"));
    EXPECT_TRUE(exists("diary/2024/05"));
    // With its last day gone the month 05 goes, and after it the year, which is now empty too. The
    // diary folder stays.
    fs::remove(path("diary/2024/05/2024-05-02.txt"));
    storage::prune_empty_date_dirs(path("diary/2024/05/2024-05-02.txt"));
    EXPECT_FALSE(exists("diary/2024"));
    EXPECT_TRUE(exists("diary"));
}

// Runs on the prepared folder with links instead of the fixture's temporary one. It deletes a file
// there, so a second run needs that folder made anew.
TEST(TidyLinks, EmptyDiaryRemovalNeverGoesThroughALink) {
    const char* value = std::getenv("VELLORAN_TEST_LINKS");
    if (value == nullptr || *value != '/') GTEST_SKIP() << "VELLORAN_TEST_LINKS is set by ctest";
    std::string text = std::string("Z:") + value;
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    const fs::path base = base::utf8::to_path(text);
    auto opened = storage::open_storage(base / L"diarylink");
    ASSERT_TRUE(opened.ok());
    std::uint64_t removed = 0;
    storage::remove_empty_diaries(opened.value(), base / L"diarylink" / L"diary", removed);
    // Just the empty day in the diary itself is counted; the one behind the link must still be
    // there.
    EXPECT_EQ(removed, 1u);
    EXPECT_FALSE(testing_support::exists(base / L"diarylink" / L"diary" / L"2024-01-02.txt"));
    EXPECT_TRUE(testing_support::exists(base / L"outside" / L"diary-victim" / L"2024-01-01.txt"));
}

TEST_F(Tidy, GivesTheDiaryDaysAsItLeftThem) {
    file("diary/2024-05-01.txt");           // moves into 2024/05
    file("diary/2024/2024-05-02.txt");      // moves into 2024/05
    file("diary/2024/05/2024-05-03.txt");   // already filed
    file("diary/old/2023-01-01.txt");       // stays where it is, still a day
    file("diary/2024-05-04.txt", "loose");  // stays: its place is taken
    file("diary/2024/05/2024-05-04.txt", "filed");
    file("diary/2024-02-30.txt");  // not a date
    file("diary/notes.txt");
    file("diary/2025/01/2025-01-09.txt");

    storage::StorageListing listing;
    // The pass fills the listing while it moves files, so the paths in it have to be those after
    // the moves.
    const storage::TidyCounts counts = storage::tidy_storage(storage_, listing);
    EXPECT_EQ(counts.diary_moved, 2u);

    // Turns days into sorted relative paths by way of the year and month tree, so that two lists
    // compare by content and not by order.
    const auto shown = [&](std::vector<storage::DiaryDay> days) {
        std::vector<std::string> out;
        for (const storage::DiaryYear& year : storage::diary_tree_of(std::move(days))) {
            for (const storage::DiaryMonth& month : year.months) {
                for (const storage::DiaryDay& day : month.days) {
                    out.push_back(base::utf8::from_path(day.path.lexically_relative(dir_.path())));
                }
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<storage::DiaryDay> fresh;
    // A scan made after the pass is the yardstick: the listing must show what is on disk now.
    storage::scan_diary_files(path("diary"), fresh);
    EXPECT_EQ(shown(listing.diary_days), shown(fresh));
    // Both copies of 2024-05-04 are days, the loose one and the filed one. The impossible date and
    // notes.txt are not.
    EXPECT_EQ(shown(listing.diary_days),
              (std::vector<std::string>{"diary\\2024-05-04.txt", "diary\\2024\\05\\2024-05-01.txt",
                                        "diary\\2024\\05\\2024-05-02.txt", "diary\\2024\\05\\2024-05-03.txt",
                                        "diary\\2024\\05\\2024-05-04.txt", "diary\\2025\\01\\2025-01-09.txt",
                                        "diary\\old\\2023-01-01.txt"}));
}

TEST_F(Tidy, ListsEveryFolderOnceAndTheTreeStateListsNothing) {
    file("diary/2024/05/2024-05-01.txt");
    file("diary/2024/06/2024-06-01.txt");
    file("diary/2025/01/2025-01-02.txt");
    file("diary/2025/03/2025-03-04.txt");
    file("topics/A.txt");
    file("topics/A/B.txt");
    file("topics/A/B/C.txt");
    file("topics/A/Closed/2024/Q1/D.txt");
    file("topics/Closed/2024/Q2/E.txt");
    file("topics/Closed/2024/Q2/E/F.txt");
    file("topics/Closed/2024/Q2/E/Closed/2024/Q3/G.txt");
    file("memos/M.txt");
    // The files above call for 21 folders: 7 for the diary, 13 for the topics and 1 for the memos.
    std::size_t folders = 0;
    for (const char* section : {"diary", "topics", "memos"}) {
        // Counts the section folder itself, which the iterator does not yield.
        ++folders;
        for (auto it = fs::recursive_directory_iterator(path(section));
             it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory()) ++folders;
        }
    }

    // Disarming also sets the call counters back to zero, so the count below is that of the pass
    // alone.
    sys::faults::disarm();
    storage::StorageListing listing;
    EXPECT_EQ(storage::tidy_storage(storage_, listing), storage::TidyCounts{});
    // A total equal to the number of folders leaves no room for listing one of them twice.
    EXPECT_EQ(sys::faults::calls(sys::faults::Op::list), folders);

    sys::faults::disarm();
    storage::NavState nav;
    // The days are moved out of the listing, so the navigation state has what it needs without
    // reading the disk again.
    storage::load_nav(nav, std::move(listing.diary_days), storage_);
    EXPECT_EQ(sys::faults::calls(sys::faults::Op::list), 0u);
    // The older year and the older month of the newest year are folded.
    EXPECT_EQ(nav.collapsed, (std::unordered_set<std::string>{"diary::2024", "diary::2025-01"}));
}

TEST(TidyLinks, DiaryDaysInALinkedYearFolderStayButAreListed) {
    const char* value = std::getenv("VELLORAN_TEST_LINKS");
    if (value == nullptr || *value != '/') GTEST_SKIP() << "VELLORAN_TEST_LINKS is set by ctest";
    std::string text = std::string("Z:") + value;
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    const fs::path base = base::utf8::to_path(text);
    auto opened = storage::open_storage(base / L"yearlink");
    ASSERT_TRUE(opened.ok());
    storage::StorageListing listing;
    // The day sits directly in its year folder and would normally move into a month folder. The
    // year is a link, so the move would take place outside the storage.
    EXPECT_EQ(storage::tidy_storage(opened.value(), listing).diary_moved, 0u);
    EXPECT_EQ(testing_support::read_file(base / L"outside" / L"year-victim" / L"2023-02-03.txt"), "far");
    // Staying in place does not hide it: the day is listed under its path through the link.
    ASSERT_EQ(listing.diary_days.size(), 1u);
    EXPECT_EQ(listing.diary_days[0].path, base / L"yearlink" / L"diary" / L"2023" / L"2023-02-03.txt");
}

TEST_F(Tidy, AClosedFolderInOtherLetterCaseIsStillTidied) {
    // The file system folds case: "closed" on disk is the topics' Closed folder.
    file("topics/closed/B.txt");
    file("topics/A.txt");
    file("topics/A/closed/C.txt");
    storage::StorageListing listing;
    // Just B.txt is filed. C.txt lies in the closed folder of an open topic.
    EXPECT_EQ(storage::tidy_storage(storage_, listing).closed_filed, 1u);
    EXPECT_FALSE(exists("topics/closed/B.txt"));
    // Open topics' Closed folders are not the pass's, whatever their case.
    EXPECT_TRUE(exists("topics/A/closed/C.txt"));
}

namespace {

// The folder of the link fixtures as Wine shows it; none outside ctest.
std::optional<fs::path> link_fixtures() {
    const char* value = std::getenv("VELLORAN_TEST_LINKS");
    if (value == nullptr || *value != '/') return std::nullopt;
    std::string text = std::string("Z:") + value;
    std::replace(text.begin(), text.end(), '/', '\\');
    return base::utf8::to_path(text);
}

// Folders are named as well as files, so even an empty year or month folder left behind would
// show.
std::vector<std::string> names_below(const fs::path& folder) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        out.push_back(base::utf8::from_path(it->path().lexically_relative(folder)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// A link to a folder outside stands where a day or a closed topic would be
// filed: moving there would take the file out of the storage folder.
TEST(TidyLinks, NothingIsFiledIntoALinkedFolder) {
    const auto base = link_fixtures();
    if (!base) GTEST_SKIP() << "VELLORAN_TEST_LINKS is set by ctest";
    // Each case names a storage, the file that must not move, its text, and the folder outside
    // with the names it must still hold.
    struct Case {
        const wchar_t* storage;
        const wchar_t* stays;  // below the storage folder
        const char* text;
        const wchar_t* outside;
        std::vector<std::string> outside_names;
    };
    // In the first case the link stands where the day's year folder would be, in the second where
    // the closed topic would go. The empty list means that nothing may arrive there.
    const Case cases[] = {
        {L"yearflat", L"diary\\2023-02-04.txt", "flat", L"yearflat-victim", {"2023-03-01.txt"}},
        {L"closedlink", L"topics\\Closed\\A.txt", "closed", L"closed-victim", {}},
    };
    for (const Case& c : cases) {
        const fs::path root = *base / c.storage;
        auto opened = storage::open_storage(root);
        ASSERT_TRUE(opened.ok());
        storage::StorageListing listing;
        // Zero counts, since a move that was turned down must not be reported as done.
        EXPECT_EQ(storage::tidy_storage(opened.value(), listing), storage::TidyCounts{})
            << base::utf8::from_path(root);
        EXPECT_EQ(testing_support::read_file(root / c.stays), c.text) << base::utf8::from_path(root);
        EXPECT_EQ(names_below(*base / L"outside" / c.outside), c.outside_names)
            << base::utf8::from_path(root);
    }
}

// A pass stopped after it filed a closed topic's subtopic folder and before
// the file followed: the next pass files the topic beside its folder, with
// the metadata of the whole subtree, and its images.
TEST_F(Tidy, APassStoppedHalfWayThroughATopicIsFinishedByTheNext) {
    file("topics/Closed/A.txt", "![](a.png)");
    file("topics/Closed/a.png", "img");
    // The subtopic is already at its new place while A.txt is not, which is how the stopped pass
    // left them.
    file("topics/Closed/2024/Q2/A/Sub.txt", "sub");
    // Its second name, given before the stop.
    ASSERT_FALSE(sys::link_file_no_replace(path("topics/Closed/a.png"), path("topics/Closed/2024/Q2/a.png")));
    set_times("topics/Closed/A.txt", "2024-01-01T00:00:00+08:00", "2024-05-10T12:00:00+08:00");
    // The metadata still has the old key although the file has moved; the next pass has to carry
    // it over, with 7 as the marker.
    set_times("topics/Closed/A/Sub.txt", "2024-01-01T00:00:00+08:00", nullptr, 7);

    EXPECT_EQ(storage::tidy_storage(storage_).closed_filed, 1u);
    EXPECT_EQ(read("topics/Closed/2024/Q2/A.txt"), "![](a.png)");
    EXPECT_EQ(read("topics/Closed/2024/Q2/a.png"), "img");
    // Both names lead to one file, so the old name is simply dropped. Treating the new name as
    // taken by another picture would have given a second one, a-1.png.
    EXPECT_FALSE(exists("topics/Closed/a.png"));
    EXPECT_FALSE(exists("topics/Closed/2024/Q2/a-1.png"));
    const auto sub = entry("topics/Closed/2024/Q2/A/Sub.txt");
    ASSERT_TRUE(sub.has_value());
    EXPECT_EQ(sub->scroll_line, 7u);
    EXPECT_FALSE(entry("topics/Closed/A/Sub.txt").has_value());
}

// While another program holds meta.txt the recorded closing time cannot be
// read: the topic stays where it is rather than be filed by its file's time.
TEST_F(Tidy, AClosedTopicIsNotFiledWhileMetaTxtIsHeld) {
    file("topics/Closed/A.txt");
    // The two times lie in different quarters, January in Q1 and May in Q2, so the final place
    // tells which one was used.
    set_times("topics/Closed/A.txt", "2024-01-01T00:00:00+08:00", "2024-05-10T12:00:00+08:00", 3);
    // Empties the cache, so that the pass has to go to the file and cannot answer from memory.
    storage::meta::reset_cache(*storage_.meta);
    // Share mode 0 makes every other attempt to open the file fail until the handle is closed.
    HANDLE held = CreateFileW(path("meta.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto counts = storage::tidy_storage(storage_);
    // Closed before the checks, so that the second pass can read meta.txt.
    CloseHandle(held);
    EXPECT_EQ(counts.closed_filed, 0u);
    EXPECT_TRUE(exists("topics/Closed/A.txt"));
    // Once the file can be read the topic goes to Q2, by its closing time, and its scroll line
    // comes along.
    EXPECT_EQ(storage::tidy_storage(storage_).closed_filed, 1u);
    ASSERT_TRUE(entry("topics/Closed/2024/Q2/A.txt").has_value());
    EXPECT_EQ(entry("topics/Closed/2024/Q2/A.txt")->scroll_line, 3u);
}
