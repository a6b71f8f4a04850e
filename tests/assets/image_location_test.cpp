/*
 * Checks where a note's images live, from choosing a folder for a new one to finding the file
 * behind a reference. new_image_location gives a folder and the prefix that goes before the file
 * name in the note's text, ensure_image_dir makes the folder, and unique_image_name picks a free
 * name in it. resolve_image_path goes the other way, from the written reference back to a path.
 * Sections are numbered 0 for diary, 1 for topics and 2 for memos. Tests on C:\notes compare path
 * text only, while the others work in a TempDir.
 */
#include "storage/assets/image_location.h"

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "support/fixture.h"

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

TEST(ImageLocation, SectionAssetsFolders) {
    const fs::path root = L"C:\\notes";
    EXPECT_EQ(storage::section_assets_dir(root, 0), fs::path(L"C:\\notes\\diary\\assets"));
    EXPECT_EQ(storage::section_assets_dir(root, 1), fs::path(L"C:\\notes\\topics\\assets"));
    EXPECT_EQ(storage::section_assets_dir(root, 2), fs::path(L"C:\\notes\\memos\\assets"));
    // An index outside 0 to 2 falls back to the diary section.
    EXPECT_EQ(storage::section_assets_dir(root, 7), fs::path(L"C:\\notes\\diary\\assets"));
}

TEST(ImageLocation, NewImagesGoBesideTheOpenNoteElseIntoTheSectionAssets) {
    const fs::path root = L"C:\\notes";
    // The cast picks an overload; a plain nullptr would fit both the path pointer and the OpenDoc
    // pointer.
    const auto none = storage::new_image_location(static_cast<const fs::path*>(nullptr), root, 2);
    EXPECT_EQ(none.folder, fs::path(L"C:\\notes\\memos\\assets"));
    EXPECT_EQ(none.prefix, "assets/");

    const fs::path note = L"C:\\notes\\topics\\工作\\计划.txt";
    const auto beside = storage::new_image_location(&note, root, 1);
    EXPECT_EQ(beside.folder, fs::path(L"C:\\notes\\topics\\工作"));
    // The image lies in the note's own folder, so its file name alone is the reference.
    EXPECT_EQ(beside.prefix, "");

    storage::OpenDoc doc;
    doc.path = note;
    EXPECT_EQ(storage::new_image_location(&doc, root, 1).folder, fs::path(L"C:\\notes\\topics\\工作"));
    EXPECT_EQ(storage::new_image_location(static_cast<const storage::OpenDoc*>(nullptr), root, 0).prefix,
              "assets/");

    // A path without a parent gives ".", not an empty folder.
    const fs::path bare = L"note.txt";
    EXPECT_EQ(storage::new_image_location(&bare, root, 0).folder, fs::path(L"."));
}

TEST(ImageLocation, EnsureImageDirCreatesParentsAndReportsAFileInTheWay) {
    TempDir dir;
    EXPECT_TRUE(storage::ensure_image_dir(dir / "a/b/assets").ok());
    EXPECT_TRUE(fs::is_directory(dir / "a/b/assets"));
    // Calling it again for an existing folder succeeds, so callers need not check first.
    EXPECT_TRUE(storage::ensure_image_dir(dir / "a/b/assets").ok());

    write_file(dir / "blocker", "x");
    // The language has to be set before the call, because the message text is made when the error
    // arises.
    i18n::set_ui_language(1);
    const auto status = storage::ensure_image_dir(dir / "blocker/assets");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, "Failed to create the folder for the image: " +
                                          base::utf8::quoted_path(dir / "blocker/assets"));
    EXPECT_FALSE(status.error().causes.empty());
    // Checks the Chinese text and also leaves index 0 set for the tests that follow.
    i18n::set_ui_language(0);
    EXPECT_EQ(
        storage::ensure_image_dir(dir / "blocker/assets").error().message.rfind("创建图片所在目录失败：", 0),
        0u);
}

// The files are added step by step, so each check shows which candidate wins at that point. The
// order is the note's folder, then the section folder, then the first candidate again when neither
// holds a file.
TEST(ImageLocation, ResolveLooksBesideTheNoteThenInTheSectionFolder) {
    TempDir dir;
    const fs::path topics = dir / "topics";
    const fs::path top_note = dir / "topics/A.txt";
    const fs::path sub_note = dir / "topics/A/B.txt";

    // With neither file there, the candidate beside the note is given.
    EXPECT_EQ(storage::resolve_image_path(sub_note, topics, "assets/x.png"), dir / "topics/A/assets/x.png");

    write_file(dir / "topics/assets/x.png", "png");
    // top_note lies directly in the section folder, so both candidates are the same path; sub_note
    // gets here only through the fallback.
    EXPECT_EQ(storage::resolve_image_path(top_note, topics, "assets/x.png"), dir / "topics/assets/x.png");
    EXPECT_EQ(storage::resolve_image_path(sub_note, topics, "assets/x.png"), dir / "topics/assets/x.png");

    write_file(dir / "topics/A/assets/x.png", "png");
    // Both folders now hold the image, and the one beside the note wins.
    EXPECT_EQ(storage::resolve_image_path(sub_note, topics, "assets/x.png"), dir / "topics/A/assets/x.png");
    EXPECT_EQ(storage::resolve_image_path(sub_note, topics, "assets\\x.png"), dir / "topics/A/assets/x.png");

    // A folder of the image's name is not an image.
    fs::create_directories(dir / "topics/A/猫.png");
    write_file(dir / "topics/猫.png", "png");
    EXPECT_EQ(storage::resolve_image_path(sub_note, topics, "猫.png"), dir / "topics/猫.png");

    // An absolute reference replaces the note's folder.
    const std::string absolute = base::utf8::from_path(dir / "topics/assets/x.png");
    EXPECT_EQ(storage::resolve_image_path(sub_note, topics, absolute), dir / "topics/assets/x.png");

    EXPECT_EQ(storage::resolve_image_path(L"A.txt", topics, "x.png"), fs::path(L"x.png"));
}

// Covers network shares and device prefixes in both slash styles. Merely asking whether a share's
// file exists can make Windows contact the host, so these give an empty path instead of a
// candidate. A single leading slash or a drive letter is still local.
TEST(ImageLocation, NetworkAndDevicePathsAreNeverOpened) {
    TempDir dir;
    const fs::path note = dir / "topics/A.txt";
    for (const char* reference : {"\\\\host\\share\\x.png", "//host/share/x.png", "\\\\?\\C:\\x.png",
                                  "\\\\.\\PhysicalDrive0", "//?/C:/x.png", "\\??\\C:\\x.png"}) {
        EXPECT_TRUE(storage::is_remote_reference(reference)) << reference;
        EXPECT_EQ(storage::resolve_image_path(note, dir / "topics", reference), fs::path()) << reference;
    }
    for (const char* reference : {"x.png", "assets/x.png", "C:\\x.png", "\\x.png", "/x.png"}) {
        EXPECT_FALSE(storage::is_remote_reference(reference)) << reference;
    }
}

TEST(ImageLocation, UniqueNameTakesTheFirstFreeNumberAfterTheStamp) {
    TempDir dir;
    base::datetime::DateTime at;
    at.date = {2025, 1, 2};
    at.hour = 9;
    at.minute = 30;
    at.second = 15;
    EXPECT_EQ(storage::unique_image_name_at(dir.path(), "png", at), "20250102-093015.png");
    write_file(dir / "20250102-093015.png", "");
    write_file(dir / "20250102-093015-1.png", "");
    // The plain stamp and -1 are taken, so the number goes to 2. Empty files are enough to occupy
    // a name.
    EXPECT_EQ(storage::unique_image_name_at(dir.path(), "png", at), "20250102-093015-2.png");
    // A folder takes the name as well; another extension is another name.
    fs::create_directories(dir / "20250102-093015-2.png");
    EXPECT_EQ(storage::unique_image_name_at(dir.path(), "png", at), "20250102-093015-3.png");
    EXPECT_EQ(storage::unique_image_name_at(dir.path(), "jpg", at), "20250102-093015.jpg");

    // The clock's name has the stamp's shape.
    const std::string now = storage::unique_image_name(dir / "empty", "gif");
    // The length is 8 date digits, a hyphen, 6 time digits and ".gif": 8 + 1 + 6 + 4 = 19. It is
    // asserted because the index and substr(15) below rely on it.
    ASSERT_EQ(now.size(), 19u) << now;
    EXPECT_EQ(now[8], '-');
    EXPECT_EQ(now.substr(15), ".gif");
}
