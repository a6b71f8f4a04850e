#include <gtest/gtest.h>

#include "base/utf8.h"
#include "storage/assets/note_images.h"
#include "support/fixture.h"
#include "sys/faults.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// The note has already moved from old/ to new/ when images follow it.
class MoveImages : public ::testing::Test {
protected:
    void TearDown() override { sys::faults::disarm(); }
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

    // An image of another note that only has the same bytes is not shared.
    moved_note("![a](y.png)");
    write_file(dir_ / "old/y.png", "same");
    write_file(dir_ / "new/y.png", "same");
    move();
    EXPECT_EQ(read_file(dir_ / "new/y-1.png"), "same");
    EXPECT_EQ(read_file(dir_ / "new/N.txt"), "![a](y-1.png)");
}

// A move that a crash stopped may have given an image its new name already:
// the next move takes that name as the image's own instead of numbering it.
TEST_F(MoveImages, ASecondNameLeftByAStoppedMoveIsTakenAsItIs) {
    moved_note("![a](x.png)");
    write_file(dir_ / "old/x.png", "moving x");
    ASSERT_FALSE(sys::link_file_no_replace(dir_ / "old/x.png", dir_ / "new/x.png"));
    move();
    EXPECT_EQ(read_file(dir_ / "new/x.png"), "moving x");
    EXPECT_FALSE(is_file("new/x-1.png"));
    EXPECT_FALSE(is_file("old/x.png"));
    EXPECT_EQ(read_file(dir_ / "new/N.txt"), "![a](x.png)");
}

// Around the move of the note: its images are in both folders until the note
// has moved, and only in the old one again when it did not.
TEST_F(MoveImages, ImagesAreBesideTheNoteAtEveryStepOfItsMove) {
    write_file(dir_ / "old/N.txt", "![a](x.png) ![b](y.png)");
    write_file(dir_ / "old/x.png", "x");
    write_file(dir_ / "old/y.png", "y");
    write_file(dir_ / "new/y.png", "another y");
    const auto move = storage::start_image_move(dir_ / "old/N.txt", dir_ / "new/N.txt");
    ASSERT_TRUE(move.ok());
    EXPECT_EQ(read_file(dir_ / "old/x.png"), "x");
    EXPECT_EQ(read_file(dir_ / "new/x.png"), "x");
    EXPECT_EQ(read_file(dir_ / "new/y-1.png"), "y");

    storage::cancel_image_move(*move);
    EXPECT_FALSE(is_file("new/x.png"));
    EXPECT_FALSE(is_file("new/y-1.png"));
    EXPECT_EQ(read_file(dir_ / "new/y.png"), "another y");
    EXPECT_EQ(read_file(dir_ / "old/x.png"), "x");

    const auto again = storage::start_image_move(dir_ / "old/N.txt", dir_ / "new/N.txt");
    ASSERT_TRUE(again.ok());
    ASSERT_FALSE(sys::rename_no_replace(dir_ / "old/N.txt", dir_ / "new/N.txt"));
    storage::finish_image_move(*again, dir_ / "new/N.txt");
    EXPECT_FALSE(is_file("old/x.png"));
    EXPECT_FALSE(is_file("old/y.png"));
    EXPECT_EQ(read_file(dir_ / "new/N.txt"), "![a](x.png) ![b](y-1.png)");
}

// A note that cannot be read might name images: it does not start a move.
TEST_F(MoveImages, ANoteThatCannotBeReadStartsNoMove) {
    write_file(dir_ / "old/N.txt", "![a](x.png)");
    write_file(dir_ / "old/x.png", "x");
    sys::faults::arm({{.op = sys::faults::Op::read, .fail_call = 1}});
    const auto move = storage::start_image_move(dir_ / "old/N.txt", dir_ / "new/N.txt");
    sys::faults::disarm();
    EXPECT_FALSE(move.ok());
    EXPECT_FALSE(is_file("new/x.png"));

    // One that is not text names none and moves without them.
    write_file(dir_ / "old/M.txt", "![a](x.png) \xFF");
    const auto text_less = storage::start_image_move(dir_ / "old/M.txt", dir_ / "new/M.txt");
    ASSERT_TRUE(text_less.ok());
    EXPECT_TRUE(text_less->images.empty());
}
