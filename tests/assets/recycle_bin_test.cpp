/*
 * Checks that removed files and folders reach the recycle bin with their content, and that only
 * certain images of a note may be sent there. COM is set up once for the whole program through a
 * GoogleTest environment, before the first test runs. Tests that read the trash back need
 * VELLORAN_TEST_TRASH and are skipped without it. move_to_recycle_bin reports failure with a value
 * that tests true, so ASSERT_FALSE around it means success, whereas recycle_image returns true
 * when it took the file.
 */
#include "sys/recycle_bin.h"

// clang-format off
#include <windows.h>
#include <objbase.h>
// clang-format on

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "storage/assets/note_images.h"
#include "support/fixture.h"
#include "sys/fs.h"
#include "trash.h"

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// The program initialises COM on its UI thread at start-up; so does this test program.
class ComEnvironment : public ::testing::Environment {
public:
    // SUCCEEDED also accepts S_FALSE, which means COM was already initialised on this thread.
    // Either success has to be balanced by one CoUninitialize, which TearDown makes.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};
// The initialiser registers the environment before main starts. GoogleTest owns the object from
// then on, so it must not be deleted here; the variable exists only to make the call happen.
[[maybe_unused]] auto* const com_environment = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

// The trash folder lies outside the test's TempDir and may still hold items from earlier runs. The
// clock count keeps a new item from meeting an old one of the same name.
std::string unique_stem(const char* what) {
    return std::string(what) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// An empty path means the variable is not set, and callers skip on it.
fs::path trash_files() {
    const auto dir = test_paths::unix_dir_from_env("VELLORAN_TEST_TRASH");
    return dir ? *dir : fs::path();
}

}  // namespace

// Under Wine the shell's file operation object answers E_NOTIMPL, so this
// goes through the older shell call, which files items in the XDG trash.
TEST(RecycleBin, FilesAndFoldersLandInTheTrashInsteadOfBeingDeleted) {
    const fs::path trash = trash_files();
    if (trash.empty()) GTEST_SKIP() << "VELLORAN_TEST_TRASH is set by ctest";
    TempDir dir;
    const std::string file_name = unique_stem("回收-note") + ".txt";
    const fs::path file = dir.path() / base::utf8::to_path(file_name);
    write_file(file, "keep me");
    ASSERT_FALSE(sys::move_to_recycle_bin(file));
    EXPECT_FALSE(sys::exists(file));
    // Reading the content back tells a move into the trash from a plain deletion.
    EXPECT_EQ(testing_support::read_file(trash / base::utf8::to_path(file_name)), "keep me");

    const std::string folder_name = unique_stem("folder");
    const fs::path folder = dir.path() / base::utf8::to_path(folder_name);
    write_file(folder / "sub" / "a.txt", "inside");
    ASSERT_FALSE(sys::move_to_recycle_bin(folder));
    EXPECT_FALSE(sys::exists(folder));
    EXPECT_EQ(testing_support::read_file(trash / base::utf8::to_path(folder_name) / "sub" / "a.txt"),
              "inside");
}

TEST(RecycleBin, AMissingPathGivesFalseAndTouchesNothing) {
    TempDir dir;
    write_file(dir / "other.txt", "x");
    // A missing path is reported as a failure, also when its parent folder is missing.
    EXPECT_TRUE(sys::move_to_recycle_bin(dir / "missing.txt"));
    EXPECT_TRUE(sys::move_to_recycle_bin(dir / "missing/deeper"));
    EXPECT_TRUE(sys::exists(dir / "other.txt"));
}

// The note is topics/A/B.txt, so two places are allowed: topics/A itself, by bare name, and
// topics/assets with its subfolders. The refused files really exist, apart from missing.png, so a
// false comes from the rule and not from an absent file.
TEST(RecycleBin, RecycleImageTakesOnlyImagesBesideTheNoteOrInTheSectionAssets) {
    const fs::path trash = trash_files();
    if (trash.empty()) GTEST_SKIP() << "VELLORAN_TEST_TRASH is set by ctest";
    TempDir dir;
    const fs::path topics = dir / "topics";
    const fs::path note = dir / "topics/A/B.txt";
    const std::string bare = unique_stem("图") + ".png";
    // The upper-case extension shows that images are recognised whatever its case.
    const std::string in_assets = unique_stem("shot") + ".PNG";
    write_file(dir / "topics/A" / base::utf8::to_path(bare), "beside");
    write_file(dir / "topics/assets" / base::utf8::to_path(in_assets), "assets");
    // Every one of these must stay where it is.
    write_file(dir / "topics/x.png", "parent");
    write_file(dir / "x.png", "root");
    write_file(dir / "topics/A/sub/x.png", "sub");
    write_file(dir / "topics/A/x.txt", "text");
    write_file(dir / "topics/A/a..b.png", "dots");
    write_file(dir / "topics/A/assets/y.png", "own assets");
    write_file(dir / "topics/assets/sub/z.png", "deeper assets");

    const std::string absolute = base::utf8::from_path(dir / "x.png");
    struct Case {
        std::string reference;
        bool recycled;
    } cases[] = {
        {"../x.png", false},
        {"..\\x.png", false},
        {absolute, false},
        {"sub/x.png", false},
        {"x.txt", false},
        {"a..b.png", false},
        {"assets/../../x.png", false},
        {"assets/../x.png", false},
        {"assets/./../../x.png", false},
        {"missing.png", false},
        {"assets/y.png", false},  // resolves beside the note, outside the section's assets
        {"assets/sub/z.png", true},
        {bare, true},
        {"assets/" + in_assets, true},
    };
    // The rows run in order on the same folders, and a recycled file is gone for later rows, so
    // the accepted rows name three different files.
    for (const auto& c : cases) {
        EXPECT_EQ(storage::recycle_image(note, topics, c.reference), c.recycled) << c.reference;
    }
    // The return value alone would not show a file that was taken and yet reported as kept.
    for (const char* kept : {"topics/x.png", "x.png", "topics/A/sub/x.png", "topics/A/x.txt",
                             "topics/A/a..b.png", "topics/A/assets/y.png"}) {
        EXPECT_TRUE(sys::is_file(dir / kept)) << kept;
    }
    EXPECT_FALSE(sys::exists(dir / "topics/A" / base::utf8::to_path(bare)));
    EXPECT_EQ(testing_support::read_file(trash / base::utf8::to_path(bare)), "beside");
    EXPECT_EQ(testing_support::read_file(trash / base::utf8::to_path(in_assets)), "assets");
}

// The text holds a bare name, a padded name in the section's assets and a path through "..". The
// last one leads to a file right beside the note and is still refused, because the way it is
// written decides. No trash folder is needed, since only the sources are checked.
TEST(RecycleBin, RecycleDocImagesGoesThroughEveryReferenceOfTheText) {
    TempDir dir;
    const fs::path note = dir / "memos/M.txt";
    const std::string a = unique_stem("a") + ".png";
    const std::string b = unique_stem("b") + ".gif";
    write_file(dir / "memos" / a, "a");
    write_file(dir / "memos/assets" / b, "b");
    write_file(dir / "memos/keep.png", "k");
    storage::recycle_doc_images(note, dir / "memos",
                                "![x](" + a + ") text ![y]( assets/" + b + " ) ![z](../memos/keep.png)");
    EXPECT_FALSE(sys::exists(dir / "memos" / a));
    EXPECT_FALSE(sys::exists(dir / "memos/assets" / b));
    EXPECT_TRUE(sys::is_file(dir / "memos/keep.png"));
}
