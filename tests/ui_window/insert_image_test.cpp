// The toolbar's image button with the file picker replaced: where the copy
// goes, the image line it writes, and the failures it shows.
#include "ui/toolbar/insert_image.h"

#include <windows.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "base/utf8.h"
#include "editor/editor_state.h"
#include "editor/fonts/font_set.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/window.h"
#include "support/fixture.h"
#include "ui/main_window.h"
#include "window_fixture.h"

namespace {

// The first 33 bytes of a PNG: enough for its size to be read from the header.
std::string png_header(std::uint32_t w, std::uint32_t h) {
    // The length is given because the literal contains zero bytes, at which a plain string would
    // end. The 16 bytes are the 8-byte signature, the chunk length 13 and the name IHDR.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the high byte first: 1400 is 0x578 and becomes 00 00 05 78.
    for (const std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
    // The rest of the header data: bit depth 8, colour type 6 (RGBA), then the compression, filter
    // and interlace methods, all 0. With the 4 bytes after it the total is 16 + 8 + 5 + 4 = 33.
    bytes += std::string("\x08\x06\0\0\0", 5);
    bytes += std::string(4, '\0');  // CRC, not checked for the size
    return bytes;
}

// Fixture with two folders: dir_ holds the notes and outside_ the pictures to choose. A file that
// turns up in dir_ is therefore a copy made by the code under test.
class InsertImage : public testing::Test {
protected:
    void SetUp() override {
        // The message boxes are compared with English text.
        i18n::set_ui_language(1);
        window_ = window_test::make_main_window();
        ASSERT_NE(window_, nullptr);
        state_ = window_test::make_state(window_);
        for (auto* store : {&state_->notes.storage, &state_->notes.diary_store, &state_->notes.topics_store,
                            &state_->notes.memos_store})
            store->root = dir_.path();
    }
    void TearDown() override {
        KillTimer(window_, 1);
        KillTimer(window_, 2);
        DestroyWindow(window_);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Puts a memo in the state as the open document. Cursor and anchor are equal, so nothing is
    // selected. No paint runs in these tests, so the view width that limits a new image's size is
    // set by hand.
    void open_memo(const std::string& text, std::uint64_t caret) {
        const std::filesystem::path file = dir_ / "memos/m.txt";
        testing_support::write_file(file, text);
        state_->notes.open_doc = storage::OpenDoc{file, storage::DocId::memo("m"), std::nullopt};
        editor::load_text(state_->editor, text);
        state_->editor.cursor = state_->editor.anchor = caret;
        state_->editor.view_width = 700;
    }
    // A chooser that records where it was asked to start and picks `file`.
    ui::toolbar::ChooseImageFile picks(std::optional<std::filesystem::path> file) {
        // The lambda holds its own copy of file, so picks() may be given a temporary. nullopt
        // stands for a cancelled dialog.
        return [this, file](const std::optional<std::filesystem::path>& start) {
            asked_start_ = start;
            ++asked_;
            return file;
        };
    }
    static std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> found;
        // A directory_iterator on a missing folder throws; an empty list lets a test state that
        // nothing was created.
        if (!std::filesystem::is_directory(folder)) return found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path());
        return found;
    }

    testing_support::TempDir dir_;
    testing_support::TempDir outside_;
    HWND window_ = nullptr;
    std::unique_ptr<app::AppState> state_;
    std::optional<std::filesystem::path> asked_start_;
    int asked_ = 0;
};

// The caret stands inside a line, so the image line gets a line end before and after it. Halving
// 1400 to fit 700 also halves the height, from 700 to 350.
TEST_F(InsertImage, CopiesBesideTheNoteAndInsertsItsLineAtTheCaret) {
    const std::filesystem::path chosen = outside_ / "Photo.PNG";
    testing_support::write_file(chosen, png_header(1400, 700));
    // "before " has 7 characters, so the caret is just in front of "after".
    open_memo("before after", 7);
    EXPECT_TRUE(ui::toolbar::insert_image_from_file(*state_, picks(chosen)));
    EXPECT_EQ(asked_start_, dir_ / "memos");

    std::vector<std::filesystem::path> copies;
    for (const auto& f : files_in(dir_ / "memos"))
        if (f.filename() != "m.txt") copies.push_back(f);
    ASSERT_EQ(copies.size(), 1u);
    const std::string name = base::utf8::from_path(copies[0].filename());
    // The copy is named by eight digits, a dash and six digits, not after the chosen file, and its
    // extension is in lower case although the chosen one was .PNG.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{8}-\d{6}\.png)"))) << name;
    EXPECT_EQ(testing_support::read_file(copies[0]), png_header(1400, 700));
    // 1400 × 700 scaled down to the 700-pixel view.
    EXPECT_EQ(state_->editor.text, "before \n![](" + name + "){700,350}\nafter");
    EXPECT_TRUE(state_->editor.dirty);
    // The chosen file is copied, not moved.
    EXPECT_TRUE(testing_support::exists(chosen));
}

// With no document open the chooser gets no folder to start in, and the path written in the text
// is relative to the diary folder.
TEST_F(InsertImage, WithoutAnOpenDocumentTheCopyGoesToTheDiaryAssets) {
    const std::filesystem::path chosen = outside_ / "shot.gif";
    // The extension alone lets the file through. Its content matters just for the size, so the
    // copy succeeds and the size is left out.
    testing_support::write_file(chosen, "not really a gif");
    editor::load_text(state_->editor, "");
    EXPECT_TRUE(ui::toolbar::insert_image_from_file(*state_, picks(chosen)));
    EXPECT_FALSE(asked_start_.has_value());
    const auto copies = files_in(dir_ / "diary/assets");
    ASSERT_EQ(copies.size(), 1u);
    // The size cannot be read: the line has none.
    EXPECT_EQ(state_->editor.text, "![](assets/" + base::utf8::from_path(copies[0].filename()) + ")");
}

// A cancelled dialog is not a failure: the call returns false after asking once, and the memo file
// stays alone in its folder.
TEST_F(InsertImage, CancellingChangesNothing) {
    open_memo("text", 4);
    EXPECT_FALSE(ui::toolbar::insert_image_from_file(*state_, picks(std::nullopt)));
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(state_->editor.text, "text");
    EXPECT_FALSE(state_->editor.dirty);
    EXPECT_EQ(files_in(dir_ / "memos").size(), 1u);
}

TEST_F(InsertImage, FailuresAreShownAndInsertNothing) {
    const std::filesystem::path text_file = outside_ / "notes.txt";
    testing_support::write_file(text_file, "words");
    const std::filesystem::path image = outside_ / "a.png";
    testing_support::write_file(image, png_header(10, 10));
    struct Case {
        std::filesystem::path chosen;
        bool block_folder;  // the memo folder's place is taken by a file
        // Only the start of the message is given, as the rest can depend on the system's error
        // text.
        std::string box_starts;
    } cases[] = {
        {text_file, false,
         "Failed to insert the image: Unsupported image format: .txt (png/jpg/jpeg/gif/bmp/webp are "
         "supported)"},
        {outside_ / "no-extension", false, "Failed to insert the image: Unsupported image format: . "},
        {outside_ / "missing.png", false, "Failed to insert the image: Failed to copy the image: "},
        {image, true, "Failed to insert the image: "},
    };
    for (const auto& c : cases) {
        open_memo("kept", 2);
        if (c.block_folder) {
            // "blocked/sub" is a file, so it can neither hold the copy nor be created as a folder.
            // The image itself is valid, which leaves the folder as the cause of the failure.
            state_->notes.open_doc->path = dir_ / "blocked/sub/m.txt";
            testing_support::write_file(dir_ / "blocked/sub", "a file");
        }
        // Must come before the call: the error box is modal, and insert_image_from_file does not
        // return until the box is closed.
        window_test::close_box_soon(window_);
        EXPECT_FALSE(ui::toolbar::insert_image_from_file(*state_, picks(c.chosen)));
        // rfind with position 0 looks at the start of the string only, so a result of 0 means that
        // the text starts with the prefix.
        EXPECT_EQ(window_test::box_text.rfind(c.box_starts, 0), 0u) << window_test::box_text;
        EXPECT_EQ(state_->editor.text, "kept");
        EXPECT_FALSE(state_->editor.dirty);
        EXPECT_EQ(files_in(dir_ / "memos").size(), 1u);
    }
}

}  // namespace
