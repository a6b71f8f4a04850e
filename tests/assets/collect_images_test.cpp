/*
 * Checks how image references are gathered from one note or a whole folder tree, and how the file
 * system helpers treat symbolic links on the way. The collecting functions append to a vector,
 * which relative_pairs turns into sorted pairs that can be compared. The link tests use folders
 * prepared outside the program and named by an environment variable; without it they are skipped.
 * Two of them remove things, and then check that the far side of the link is untouched.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "storage/assets/note_images.h"
#include "support/fixture.h"
#include "sys/fs.h"
#include "sys/recycle_bin.h"
#include "trash.h"

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Sorting keeps the tests independent of the order in which folders are listed. lexically_relative
// works on the path text alone, so a note reached through a link would show up under the link's
// name instead of being resolved to the real folder.
Pairs relative_pairs(const std::vector<storage::CollectedImage>& images, const fs::path& base) {
    Pairs out;
    for (const auto& image : images) {
        out.emplace_back(base::utf8::from_path(image.note_file.lexically_relative(base)), image.reference);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// All three calls append to the same vector. x.png is named twice in A.txt but gives one entry;
// the invalid UTF-8 in bad.txt and the missing file add nothing and leave earlier entries alone.
TEST(CollectImages, ANoteGivesItsReferencesAndAnUnreadableOneNothing) {
    TempDir dir;
    write_file(dir / "A.txt", "![a](x.png) ![b](x.png) ![c](assets/猫.jpg)");
    write_file(dir / "bad.txt", "![a](\xFF.png)");
    std::vector<storage::CollectedImage> out;
    storage::collect_doc_images(dir / "A.txt", out);
    storage::collect_doc_images(dir / "bad.txt", out);
    storage::collect_doc_images(dir / "missing.txt", out);
    EXPECT_EQ(relative_pairs(out, dir.path()), (Pairs{{"A.txt", "assets/猫.jpg"}, {"A.txt", "x.png"}}));
}

// The extension match is case-sensitive, so E.TXT is passed over, and only the last extension
// counts, so G.txt.bak is too. A folder named "assets" is walked like the others.
TEST(CollectImages, SubtreeWalksEveryFolderButReadsOnlyTxtFiles) {
    TempDir dir;
    write_file(dir / "A/B.txt", "![](b.png)");
    write_file(dir / "A/Closed/2024/Q1/C.txt", "![](c.png)");
    write_file(dir / "A/assets/D.txt", "![](d.png)");
    write_file(dir / "A/E.TXT", "![](e.png)");
    write_file(dir / "A/F.md", "![](f.png)");
    write_file(dir / "A/G.txt.bak", "![](g.png)");
    std::vector<storage::CollectedImage> out;
    storage::collect_subtree_images(dir / "A", out);
    storage::collect_subtree_images(dir / "missing", out);
    EXPECT_EQ(relative_pairs(out, dir / "A"),
              (Pairs{{"B.txt", "b.png"}, {"Closed\\2024\\Q1\\C.txt", "c.png"}, {"assets\\D.txt", "d.png"}}));
}

// The link fixtures are Unix symbolic links made by ctest before this runs;
// Wine cannot make links itself.
class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto dir = test_paths::unix_dir_from_env("VELLORAN_TEST_LINKS");
        // A skip in SetUp also keeps the test body from running, so base_ is set whenever a body
        // uses it.
        if (!dir) GTEST_SKIP() << "VELLORAN_TEST_LINKS is set by ctest";
        base_ = *dir;
    }
    fs::path base_;
};

TEST_F(LinkFixture, ALinkIsSeenAsALinkAndNotAsAPlainFolder) {
    const fs::path link = base_ / L"loop" / L"topics" / L"A" / L"B";
    const auto a = sys::attributes(link);
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(a->link);
    EXPECT_TRUE(a->folder);
    // is_folder answers false for a link even when its target is a folder; the variant that
    // follows links answers true. A caller has to pick the one it means.
    EXPECT_FALSE(sys::is_folder(link));
    EXPECT_TRUE(sys::is_folder_following_links(link));
    EXPECT_TRUE(sys::is_folder(base_ / L"loop" / L"topics" / L"A"));
}

TEST_F(LinkFixture, SubtreeWalkThroughALinkLoopEnds) {
    std::vector<storage::CollectedImage> out;
    storage::collect_subtree_images(base_ / L"loop" / L"topics", out);
    // A/B links back to A: A's own notes are read once through the real
    // folder, and the link into it adds nothing new.
    const Pairs got = relative_pairs(out, base_ / L"loop" / L"topics");
    EXPECT_EQ(got, (Pairs{{"A.txt", "a.png"}, {"A\\B.txt", "b.png"}}));
}

TEST_F(LinkFixture, RemovingATreeNeverRemovesWhatALinkPointsAt) {
    const fs::path tree = base_ / L"remove" / L"tree";
    // Without the link in place the checks below would pass without testing anything.
    ASSERT_TRUE(sys::exists(tree / L"outside-link"));
    // Windows removes the link itself; Wine refuses to, which leaves the
    // tree in place. Either way the far side stays whole.
    (void)sys::remove_tree(tree);
    // The tree's ordinary content must go even where the link itself cannot be removed.
    EXPECT_FALSE(sys::exists(tree / L"own"));
    EXPECT_TRUE(sys::is_file(base_ / L"outside" / L"victim" / L"keep.txt"));
    EXPECT_TRUE(sys::is_file(base_ / L"outside" / L"victim" / L"sub" / L"deep.txt"));
    // An empty folder is checked separately because it could be lost without a single file being
    // deleted.
    EXPECT_TRUE(sys::is_folder(base_ / L"outside" / L"victim" / L"empty"));
}

TEST_F(LinkFixture, RecyclingALinkNeverTakesWhatItPointsAt) {
    const fs::path link = base_ / L"recycle" / L"linked";
    ASSERT_TRUE(sys::exists(link));
    // Windows removes the link; Wine cannot, and says so.
    const bool removed = !sys::move_to_recycle_bin(link);
    // The reported result has to agree with the disk, whichever way the platform behaves.
    EXPECT_EQ(removed, !sys::exists(link));
    EXPECT_TRUE(sys::is_file(base_ / L"outside" / L"kept" / L"keep.txt"));
}
