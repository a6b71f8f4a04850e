#include <gtest/gtest.h>

#include "base/utf8.h"
#include "storage/assets/note_images.h"
#include "support/fixture.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// The note has already moved from old/ to new/ when images follow it.
class MoveImages : public ::testing::Test {
protected:
    void moved_note(std::string_view text) { write_file(dir_ / "new/N.txt", text); }
    void move() { storage::move_images_with_doc(dir_ / "old/N.txt", dir_ / "new/N.txt"); }
    bool is_file(std::string_view relative) const { return sys::is_file(dir_ / relative); }
    TempDir dir_;
};

}  // namespace

TEST_F(MoveImages, BareImagesFollowAndTakenNamesGetANumber) {
    moved_note(
        "![a](x.png) ![b]( x.png ) ![c](猫.JPG) ![d](y.gif) ![e](assets/z.png) ![f](sub/w.png) "
        "![g](gone.png)");
    write_file(dir_ / "old/x.png", "moving x");
    write_file(dir_ / "old/猫.JPG", "cat");
    write_file(dir_ / "old/y.gif", "moving y");
    write_file(dir_ / "old/assets/z.png", "z");
    write_file(dir_ / "old/sub/w.png", "w");
    write_file(dir_ / "new/x.png", "other x");
    write_file(dir_ / "new/y.gif", "other y");
    write_file(dir_ / "new/y-1.gif", "other y-1");
    move();
    EXPECT_EQ(read_file(dir_ / "new/x.png"), "other x");
    EXPECT_EQ(read_file(dir_ / "new/x-1.png"), "moving x");
    EXPECT_EQ(read_file(dir_ / "new/猫.JPG"), "cat");
    EXPECT_EQ(read_file(dir_ / "new/y-2.gif"), "moving y");
    EXPECT_EQ(read_file(dir_ / "new/y-1.gif"), "other y-1");
    EXPECT_FALSE(is_file("old/x.png"));
    EXPECT_FALSE(is_file("old/y.gif"));
    // Images in an "assets" folder or a subfolder stay where they are.
    EXPECT_TRUE(is_file("old/assets/z.png"));
    EXPECT_TRUE(is_file("old/sub/w.png"));
    EXPECT_EQ(read_file(dir_ / "new/N.txt"),
              "![a](x-1.png) ![b](x-1.png) ![c](猫.JPG) ![d](y-2.gif) ![e](assets/z.png) ![f](sub/w.png) "
              "![g](gone.png)");
}

TEST_F(MoveImages, NothingHappensWithinOneFolderOrForAnUnreadableNote) {
    write_file(dir_ / "old/N.txt", "![a](x.png)");
    write_file(dir_ / "old/x.png", "x");
    storage::move_images_with_doc(dir_ / "old/N.txt", dir_ / "old/./N.txt");
    EXPECT_TRUE(is_file("old/x.png"));

    moved_note("![a](x.png) \xFF");
    move();
    EXPECT_TRUE(is_file("old/x.png"));
    EXPECT_FALSE(is_file("new/x.png"));
}

TEST_F(MoveImages, AFolderInTheWayLeavesTheImageAndItsReference) {
    moved_note("![a](x.png)");
    write_file(dir_ / "old/x.png", "x");
    fs::create_directories(dir_ / "new/x.png/inside");
    move();
    EXPECT_EQ(read_file(dir_ / "old/x.png"), "x");
    EXPECT_TRUE(fs::is_directory(dir_ / "new/x.png/inside"));
    EXPECT_EQ(read_file(dir_ / "new/N.txt"), "![a](x.png)");
}
