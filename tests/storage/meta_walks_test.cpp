/*
 * Checks the functions that walk a folder tree: one lists text files, one reads the old .meta side
 * files, and one renames old closed folders to Closed and moves their keys in meta.txt along. Each
 * test builds a small tree in a temporary folder, with names that just miss the rule beside names
 * that meet it, and compares what the walk found or changed. The first two walks append to a
 * vector that the caller passes in and work without a storage; the renaming needs one for the
 * keys.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "storage/meta/meta.h"
#include "storage/storage.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
namespace meta = storage::meta;
using base::datetime::DateTime;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

DateTime at(std::int64_t seconds) { return base::datetime::at_offset({seconds, 0}, 8 * 3600); }

// The order in which a folder is walked is not fixed, so results are sorted before they are
// compared. Paths are cut to the part below dir and get forward slashes: t\deep\a.txt becomes
// t/deep/a.txt.
std::vector<std::string> sorted_relative(const TempDir& dir, const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const auto& path : paths) {
        std::string rel = base::utf8::from_path(path.lexically_relative(dir.path()));
        std::replace(rel.begin(), rel.end(), '\\', '/');
        out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ListTxtFiles, ExtensionExactlyTxtAtAnyDepthOutsideAssets) {
    TempDir dir;
    // The near misses matter most: .txt is a bare name without an extension, while ..txt has the
    // stem "." and the extension .txt and is listed. TXT in capitals does not count, and "my
    // assets" is not the folder name assets, so it is entered.
    for (const char* name :
         {"t/a.txt", "t/b.c.txt", "t/..txt", "t/deep/er/\xE4\xBA\x8B.txt", "t/my assets/y.txt", "t/.txt",
          "t/x.TXT", "t/x.txt.bak", "t/txt", "t/assets/z.txt", "t/deep/assets/w.txt", "t/m.md"}) {
        write_file(dir / name, "");
    }
    fs::create_directories(dir / "t/folder.txt");  // a folder is entered, not listed
    write_file(dir / "t/folder.txt/in.txt", "");
    std::vector<fs::path> found;
    meta::list_txt_files(dir / "t", found);
    EXPECT_EQ(sorted_relative(dir, found),
              (std::vector<std::string>{"t/..txt", "t/a.txt", "t/b.c.txt", "t/deep/er/\xE4\xBA\x8B.txt",
                                        "t/folder.txt/in.txt", "t/my assets/y.txt"}));
    // One vector serves both calls: a missing folder and a path that is a file must each add
    // nothing and raise no error.
    std::vector<fs::path> none;
    meta::list_txt_files(dir / "missing", none);
    meta::list_txt_files(dir / "t/a.txt", none);
    EXPECT_TRUE(none.empty());
}

TEST(CollectLegacyMeta, ReadsSideFilesAndSkipsWhatItCannotRead) {
    TempDir dir;
    // Times are read with or without quotes and with either kind of offset. 02:00Z on 2024-05-01
    // is 1'714'528'800, and 10:00+08:00 on 2024-06-01 is 1'717'207'200.
    write_file(dir / "topics/A.txt.meta",
               "modified = \"2024-05-01T02:00:00Z\"\nclosed = 2024-06-01T10:00:00+08:00\nscroll_line = 7\n");
    // A value that is no number costs just its own field; last_viewed from the same file is kept.
    write_file(dir / "topics/sub/\xE4\xBA\x8B.txt.meta",
               "last_viewed = 2024-01-01T00:00:00+08:00\nscroll_line = x\n");
    // Bytes that are not UTF-8 drop the whole side file, including the good line before them.
    write_file(dir / "topics/bad.txt.meta", "scroll_line = 1\n\xFF\xFE");
    write_file(dir / "topics/assets/img.txt.meta", "scroll_line = 1\n");
    write_file(dir / "topics/other.txt.META", "scroll_line = 1\n");
    fs::create_directories(dir / "topics/folder.meta");
    write_file(dir / "topics/empty.meta", "");
    std::vector<meta::LegacyMeta> found;
    meta::collect_legacy_meta(dir / "topics", found);
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.side_file < b.side_file; });
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].side_file, dir / "topics/A.txt.meta");
    EXPECT_EQ(found[0].entry, (meta::MetaEntry{7, at(1'714'528'800), at(1'717'207'200), std::nullopt}));
    EXPECT_EQ(found[1].side_file, dir / "topics/empty.meta");
    // An empty side file is still reported, with an entry that has no fields.
    EXPECT_FALSE(found[1].entry.has_fields());
    EXPECT_EQ(found[2].side_file, dir / "topics/sub/\xE4\xBA\x8B.txt.meta");
    EXPECT_EQ(found[2].entry, (meta::MetaEntry{std::nullopt, std::nullopt, std::nullopt, at(1'704'038'400)}));
}

class LegacyClosed : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = storage::open_storage(dir.path());
        ASSERT_TRUE(opened.ok());
        store = std::move(opened).value();
    }
    TempDir dir;
    storage::Storage store;
};

TEST_F(LegacyClosed, RenamesAtEveryDepthAndMovesTheKeys) {
    const std::string legacy = "\xE5\xB7\xB2\xE5\x85\xB3\xE9\x97\xAD";  // 已关闭
    // The second folder of the old name lies inside the first, so the key of B.txt has to change
    // in two places, whichever folder is renamed first.
    write_file(dir / ("topics/" + legacy + "/2024/Q1/A.txt"), "");
    write_file(dir / ("topics/" + legacy + "/2024/Q1/A/" + legacy + "/B.txt"), "");
    write_file(dir / ("topics/W/" + legacy + "/C.txt"), "");
    // Beside an existing Closed the old folder stays.
    write_file(dir / ("topics/V/" + legacy + "/D.txt"), "");
    write_file(dir / "topics/V/Closed/E.txt", "");
    ASSERT_TRUE(meta::meta_update(store, [&](meta::MetaEntries& e) {
                    e["topics/" + legacy + "/2024/Q1/A.txt"].scroll_line = 1;
                    e["topics/" + legacy + "/2024/Q1/A/" + legacy + "/B.txt"].scroll_line = 2;
                    e["topics/W/" + legacy + "/C.txt"].scroll_line = 3;
                    e["topics/V/" + legacy + "/D.txt"].scroll_line = 4;
                    return true;
                }).ok());

    // Three renames: the top folder, the one nested in A, and the one in W. The folder in V is not
    // counted, because Closed already exists beside it.
    EXPECT_EQ(meta::rename_legacy_closed(store, dir / "topics"), 3u);
    for (const char* now : {"topics/Closed/2024/Q1/A.txt", "topics/Closed/2024/Q1/A/Closed/B.txt",
                            "topics/W/Closed/C.txt", "topics/V/Closed/E.txt"}) {
        EXPECT_TRUE(testing_support::exists(dir / now)) << now;
    }
    EXPECT_TRUE(testing_support::exists(dir / ("topics/V/" + legacy + "/D.txt")));
    EXPECT_EQ(meta::meta_get(store, "topics/Closed/2024/Q1/A.txt")->scroll_line, 1u);
    EXPECT_EQ(meta::meta_get(store, "topics/Closed/2024/Q1/A/Closed/B.txt")->scroll_line, 2u);
    EXPECT_EQ(meta::meta_get(store, "topics/W/Closed/C.txt")->scroll_line, 3u);
    EXPECT_EQ(meta::meta_get(store, "topics/V/" + legacy + "/D.txt")->scroll_line, 4u);
    EXPECT_FALSE(meta::meta_get(store, "topics/" + legacy + "/2024/Q1/A.txt"));

    // Running again finds nothing to do; the folder left in V is passed over once more.
    EXPECT_EQ(meta::rename_legacy_closed(store, dir / "topics"), 0u);
}

TEST_F(LegacyClosed, AFileOfTheOldNameIsNoFolder) {
    const std::string legacy = "\xE5\xB7\xB2\xE5\x85\xB3\xE9\x97\xAD";
    write_file(dir / ("topics/" + legacy), "a file");
    EXPECT_EQ(meta::rename_legacy_closed(store, dir / "topics"), 0u);
    EXPECT_EQ(read_file(dir / ("topics/" + legacy)), "a file");
    EXPECT_EQ(meta::rename_legacy_closed(store, dir / "missing"), 0u);
    // With no folder renamed there are no keys to move, so no meta.txt may be created.
    EXPECT_FALSE(testing_support::exists(dir / "meta.txt"));
}

}  // namespace
