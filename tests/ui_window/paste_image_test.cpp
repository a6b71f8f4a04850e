// Pasting an image from the real clipboard into the open note: the formats
// are put on the clipboard in this process, then the paste runs as Ctrl+V
// would run it.
#include "ui/paste_image.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "editor/editor_state.h"
#include "editor/fonts/font_set.h"
#include "editor/images/image_decoder.h"
#include "editor/undo.h"
#include "i18n/texts.h"
#include "platform/clipboard/png_file.h"
#include "platform/dialog/boxes.h"
#include "platform/window.h"
#include "storage/storage.h"
#include "support/fixture.h"
#include "support/image_bytes.h"
#include "ui/input/keys.h"
#include "ui/main_window.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing_support::dib_block;
using testing_support::png_file;

// The number of a registered format is assigned at run time, and the same name gives the same
// number throughout the session, so it has to be asked for and cannot be a constant.
UINT png_format() { return RegisterClipboardFormatW(L"PNG"); }

// One clipboard format with its content. Empty bytes mean that the format is announced without
// data.
struct Format {
    UINT id;
    Bytes bytes;
};

// Replaces the clipboard's content with these blocks, as another program would.
void put_on_clipboard(HWND owner, const std::vector<Format>& formats) {
    ASSERT_TRUE(OpenClipboard(owner));
    // Besides clearing the old content, this makes the window that opened the clipboard its owner,
    // which SetClipboardData needs.
    EmptyClipboard();
    for (const Format& f : formats) {
        if (f.bytes.empty()) {
            // Offered for rendering on request, which never comes: GetClipboardData gives nothing.
            SetClipboardData(f.id, nullptr);
            continue;
        }
        // The clipboard takes movable global memory. Once SetClipboardData succeeds the block
        // belongs to the system, so it is not freed here.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, f.bytes.size());
        std::memcpy(GlobalLock(memory), f.bytes.data(), f.bytes.size());
        GlobalUnlock(memory);
        EXPECT_NE(SetClipboardData(f.id, memory), nullptr);
    }
    CloseClipboard();
}

Bytes text_block(const std::wstring& text) {
    // One extra character stays zero from the fill: CF_UNICODETEXT has no length of its own and
    // ends at a null character.
    Bytes out((text.size() + 1) * sizeof(wchar_t), 0);
    std::memcpy(out.data(), text.c_str(), text.size() * sizeof(wchar_t));
    return out;
}

Bytes file_bytes(const fs::path& path) {
    const std::string s = testing_support::read_file(path);
    return Bytes(s.begin(), s.end());
}

// The .png files directly in a folder, shortest name first.
std::vector<fs::path> pngs_in(const fs::path& folder) {
    std::vector<fs::path> out;
    // With the error code a missing folder gives an empty list instead of an exception, so tests
    // can ask for a folder that no paste has created.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == L".png") out.push_back(entry.path());
    }
    // Length comes first because of names with a suffix before the dot: "a-2.png" would sort
    // before "a.png" by characters alone, as '-' precedes '.'. With this order the plain name
    // leads.
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
        return std::pair(a.native().size(), a.native()) < std::pair(b.native().size(), b.native());
    });
    return out;
}

std::size_t files_below(const fs::path& folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file()) ++n;
    }
    return n;
}

std::string name_of(const fs::path& p) { return p.filename().string(); }

// Each test fills the clipboard, opens a note or leaves none open, pastes, and then checks both
// the editor's text and the files on disk. The clipboard is shared by the whole session, so a
// program that changes it meanwhile can disturb a run.
class PasteImage : public testing::Test {
protected:
    void SetUp() override {
        i18n::set_ui_language(1);
        window_ = window_test::make_main_window();
        ASSERT_NE(window_, nullptr);
        state_ = window_test::make_state(window_);
        state_->notes.storage.root = root_.path();
        // Nothing is painted in these tests, so the width that painting would supply is set by
        // hand; it limits the size an inserted image gets.
        state_->editor.view_width = 800;
        state_->view.editor_focused = true;
        fs::create_directories(root_ / "topics");
        fs::create_directories(root_ / "diary");
    }
    void TearDown() override {
        if (IsWindow(window_)) DestroyWindow(window_);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // The language is a global setting that outlives the fixture, so it is put back for the
        // tests that follow.
        i18n::set_ui_language(0);
    }
    // Gives file and editor the same text, so the note starts out unmodified. Its images are
    // expected in the topics folder, beside Plan.txt.
    void open_topic(const std::string& text, std::uint64_t caret) {
        const fs::path file = root_ / "topics/Plan.txt";
        testing_support::write_file(file, text);
        state_->notes.open_doc = storage::OpenDoc{file, storage::DocId::topic({"Plan"}), std::nullopt};
        editor::load_text(state_->editor, text);
        state_->editor.cursor = state_->editor.anchor = caret;
    }
    void paste() { ui::paste_clipboard_image(*state_); }
    editor::EditorState& editor() { return state_->editor; }

    testing_support::TempDir root_;
    HWND window_ = nullptr;
    std::unique_ptr<app::AppState> state_;
};

// A 24-bit bottom-up bitmap 3 pixels wide: 9 bytes and 3 of padding per row.
const Bytes kRows24 = {
    0, 0, 255, 0,   255, 0,   255, 0,   0,   0xEE, 0xEE, 0xEE,  // bottom: red, green, blue
    0, 0, 0,   128, 128, 128, 255, 255, 255, 0xEE, 0xEE, 0xEE,  // top: black, grey, white
};
// The pixels expected from kRows24 as R, G, B, A with the top row first. The bottom row's first
// pixel, stored as 0, 0, 255, becomes 255, 0, 0, 255 at the start of the second row; the 0xEE
// padding must not appear.
const Bytes kUpright24 = {0,   0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255,
                          255, 0, 0, 255, 0,   255, 0,   255, 0,   0,   255, 255};

TEST_F(PasteImage, PngBytesAreStoredUnchangedBesideTheNoteWithTheirOwnSize) {
    const Bytes png = png_file(2, 3, Bytes(2 * 3 * 4, 0x80));
    // The bitmap offered beside it has another size: the line must carry the PNG's.
    put_on_clipboard(window_, {{png_format(), png}, {CF_DIB, dib_block({.width = 3, .height = 2}, kRows24)}});
    open_topic("first\n第二行", 2);
    // Cleared so that the check below shows the paste itself giving the focus back to the editor.
    state_->view.editor_focused = false;
    paste();

    const auto files = pngs_in(root_ / "topics");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(file_bytes(files[0]), png);
    const std::string name = name_of(files[0]);
    EXPECT_EQ(name.size(), std::string("20250102-093015.png").size());
    // The caret stood inside "first", and an image takes a line of its own, so the word is split
    // with a line break on either side.
    EXPECT_EQ(editor().text, "fi\n![](" + name + "){2,3}\nrst\n第二行");
    // The clipboard must be closed again after a paste; while one window holds it open, no other
    // program can use it.
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    EXPECT_FALSE(state_->errors.pending_error.has_value());
    EXPECT_TRUE(editor().dirty);
    EXPECT_TRUE(state_->view.editor_focused);
    EXPECT_TRUE(state_->timers.autosave_timer_on);
    // One undo removes the image line and both breaks around it, so the insertion is a single
    // step. The stored file is not part of that check.
    editor::undo(editor());
    EXPECT_EQ(editor().text, "first\n第二行");
}

TEST_F(PasteImage, ABitmapIsEncodedUprightAndOpaqueIntoTheDiaryAssetsWhenNoNoteIsOpen) {
    // The PNG format is offered but never rendered: the bitmap is taken instead.
    put_on_clipboard(window_, {{png_format(), {}}, {CF_DIB, dib_block({.width = 3, .height = 2}, kRows24)}});
    editor::load_text(editor(), "");
    paste();

    const auto files = pngs_in(root_ / "diary/assets");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(editor().text, "![](assets/" + name_of(files[0]) + "){3,2}");
    // Decoded at the image's own size, so no scaling blurs the pixels and they can be compared
    // byte by byte.
    const auto decoded = editor::decode_image(files[0], 3, 2);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels, kUpright24);
}

TEST_F(PasteImage, AVersion5BitmapKeepsItsAlphaThroughTheEncoder) {
    // Top-down, 32 bits, 124-byte header: B G R A.
    const Bytes rows = {10, 20, 30, 128, 40, 50, 60, 0, 70, 80, 90, 255, 1, 2, 3, 64};
    put_on_clipboard(
        window_, {{CF_DIBV5, dib_block({.header_size = 124, .width = 2, .height = -2, .bits = 32}, rows)}});
    open_topic("", 0);
    paste();

    const auto files = pngs_in(root_ / "topics");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(editor().text, "![](" + name_of(files[0]) + "){2,2}");
    const auto decoded = editor::decode_image(files[0], 2, 2);
    ASSERT_TRUE(decoded.has_value());
    // Only the colour order changes: 10, 20, 30, 128 becomes 30, 20, 10, 128. The pixel with alpha
    // 0 keeps its colours too, so nothing is multiplied by the alpha on the way.
    EXPECT_EQ(decoded->pixels, (Bytes{30, 20, 10, 128, 60, 50, 40, 0, 90, 80, 70, 255, 3, 2, 1, 64}));
}

TEST_F(PasteImage, A32BitBitFieldsBitmapIsReadWhereverItsMasksStand) {
    // Offered as CF_DIB with the masks after a 40-byte header; the clipboard
    // also makes a CF_DIBV5 of it, masks inside the header, which is read first.
    Bytes tail = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    // The three masks above read as little-endian numbers, 0x00FF0000 for red, 0x0000FF00 for
    // green and 0x000000FF for blue, so a pixel's bytes are blue, green, red. A reader that took
    // the masks for pixels would be off by 12 bytes.
    const Bytes rows = {10, 20, 30, 255, 40, 50, 60, 255};
    tail.insert(tail.end(), rows.begin(), rows.end());
    put_on_clipboard(window_,
                     {{CF_DIB, dib_block({.width = 2, .height = 1, .bits = 32, .compression = 3}, tail)}});
    open_topic("", 0);
    paste();

    const auto files = pngs_in(root_ / "topics");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(editor().text, "![](" + name_of(files[0]) + "){2,1}");
    const auto decoded = editor::decode_image(files[0], 2, 1);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels, (Bytes{30, 20, 10, 255, 60, 50, 40, 255}));
}

TEST_F(PasteImage, NothingHappensWithoutAUsableImage) {
    struct Case {
        const char* what;
        std::vector<Format> formats;
    };
    Bytes truncated = dib_block({.width = 3, .height = 2}, kRows24);
    truncated.pop_back();
    // The 16-bit and 8-bit blocks are complete, with two rows of 4 bytes, and 256 palette entries
    // of 4 bytes plus one row of 4. They are turned down for their depth, while the truncated one
    // lacks a single byte.
    const std::vector<Case> cases = {
        {"empty clipboard", {}},
        {"text only", {{CF_UNICODETEXT, text_block(L"words")}}},
        {"16-bit bitmap", {{CF_DIB, dib_block({.width = 2, .height = 2, .bits = 16}, Bytes(8, 1))}}},
        {"8-bit bitmap", {{CF_DIB, dib_block({.width = 4, .height = 1, .bits = 8}, Bytes(1024 + 4, 1))}}},
        {"rows cut short", {{CF_DIB, truncated}}},
        {"PNG never rendered", {{png_format(), {}}}},
    };
    open_topic("keep", 4);
    // All cases share one note, so each relies on the one before having left text, files and error
    // untouched; the label tells which case failed.
    for (const Case& c : cases) {
        put_on_clipboard(window_, c.formats);
        paste();
        EXPECT_EQ(editor().text, "keep") << c.what;
        EXPECT_EQ(files_below(root_.path()), 1u) << c.what;  // the note alone
        EXPECT_FALSE(state_->errors.pending_error.has_value()) << c.what;
        EXPECT_FALSE(editor().dirty) << c.what;
        EXPECT_EQ(GetOpenClipboardWindow(), nullptr) << c.what;
    }
}

TEST_F(PasteImage, AClipboardHeldByAnotherThreadPastesNothing) {
    put_on_clipboard(window_, {{png_format(), png_file(1, 1, {1, 2, 3, 4})}});
    open_topic("keep", 4);
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        // The clipboard is held by the thread that opened it, so that same thread must close it,
        // and does so only if opening succeeded.
        const bool held = OpenClipboard(nullptr);
        SetEvent(opened);
        WaitForSingleObject(release, 10000);
        if (held) CloseClipboard();
    });
    // Waits until the other thread has made its attempt; otherwise the paste could run first and
    // find the clipboard free. The time limits keep a failed step from hanging the run.
    WaitForSingleObject(opened, 10000);
    paste();
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    EXPECT_EQ(editor().text, "keep");
    EXPECT_TRUE(pngs_in(root_ / "topics").empty());
    // The same content is still on the clipboard, so this paste shows that the first one failed
    // because of the holder and not because of the data.
    paste();  // free again
    EXPECT_EQ(pngs_in(root_ / "topics").size(), 1u);
}

TEST_F(PasteImage, TwoPastesInARowGiveTwoFiles) {
    put_on_clipboard(window_, {{png_format(), png_file(1, 1, {1, 2, 3, 4})}});
    open_topic("", 0);
    paste();
    // The second name must differ from the first even when both pastes come within the same
    // moment, or one picture would overwrite the other. The caret is left after the first image,
    // so the second starts a new line.
    paste();
    const auto files = pngs_in(root_ / "topics");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(editor().text, "![](" + name_of(files[0]) + "){1,1}\n![](" + name_of(files[1]) + "){1,1}");
}

TEST_F(PasteImage, AFolderThatCannotBeMadeBecomesThePendingErrorAndNothingIsInserted) {
    put_on_clipboard(window_, {{png_format(), png_file(1, 1, {1, 2, 3, 4})}});
    // A plain file already has the name of the folder the note would need, so creating that folder
    // must fail.
    testing_support::write_file(root_ / "topics/blocker", "a file where the folder would be");
    const fs::path note = root_ / "topics/blocker/Note.txt";
    state_->notes.open_doc = storage::OpenDoc{note, storage::DocId::topic({"blocker", "Note"}), std::nullopt};
    editor::load_text(editor(), "text");
    paste();
    EXPECT_EQ(editor().text, "text");
    ASSERT_TRUE(state_->errors.pending_error.has_value());
    // rfind with start 0 matches at the beginning only, so this compares the prefix and leaves
    // open the system's own text after it.
    EXPECT_EQ(state_->errors.pending_error->rfind("Failed to create the folder for the image: ", 0), 0u)
        << *state_->errors.pending_error;
}

TEST_F(PasteImage, PixelDataOfTheWrongLengthIsReportedAndNothingIsWritten) {
    editor::load_text(editor(), "x");
    const storage::ImageLocation location{root_ / "topics", ""};
    struct Case {
        platform::clipboard::RgbaPixels pixels;
        const char* message;
    };
    // Pixels take 4 bytes each, so 2×2 needs 16 and 15 is one short. For 0×2 the length of 0 does
    // fit, yet an image without width is refused as well.
    const Case cases[] = {
        {{2, 2, Bytes(15, 0)}, "The image data on the clipboard is incomplete: 2×2, 15 B"},
        {{0, 2, Bytes{}}, "The image data on the clipboard is incomplete: 0×2, 0 B"},
    };
    for (const Case& c : cases) {
        const auto stored = ui::store_clipboard_image(editor(), c.pixels, location, 800.0f);
        ASSERT_FALSE(stored.ok());
        EXPECT_EQ(stored.error().text(), c.message);
    }
    i18n::set_ui_language(0);
    const auto chinese = ui::store_clipboard_image(editor(), cases[0].pixels, location, 800.0f);
    ASSERT_FALSE(chinese.ok());
    EXPECT_EQ(chinese.error().text(), "剪贴板图片数据不完整：2×2, 15 B");
    EXPECT_EQ(editor().text, "x");
    EXPECT_TRUE(pngs_in(root_ / "topics").empty());
}

TEST_F(PasteImage, TheWidthLimitFollowsTheViewButNeverFallsBelow400AtTheDpi) {
    struct Case {
        std::int32_t view_width;
        std::uint32_t dpi;
        float limit;
    };
    // The limit is the larger of the view width and 400, converted from pixels at the given DPI to
    // units of 1/96 inch: 1200 * 96 / 144 = 800, while 300 at 192 DPI is raised to 400 and gives
    // 200. A negative width falls under the same minimum.
    for (const Case c : {Case{300, 96, 400.0f}, Case{1000, 96, 1000.0f}, Case{300, 192, 200.0f},
                         Case{1200, 144, 800.0f}, Case{-5, 96, 400.0f}}) {
        EXPECT_FLOAT_EQ(ui::image_width_limit(c.view_width, c.dpi), c.limit) << c.view_width << " " << c.dpi;
    }
    // A narrow editor still takes an image 400 pixels wide; a wider one is scaled down to it.
    put_on_clipboard(window_, {{png_format(), png_file(800, 2, Bytes(800 * 2 * 4, 7))}});
    open_topic("", 0);
    // The limit is 400 here despite the view width of 300, so the 800×2 image is halved to 400×1.
    // The reduced size stands in the note's text.
    editor().view_width = 300;
    paste();
    const auto files = pngs_in(root_ / "topics");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(editor().text, "![](" + name_of(files[0]) + "){400,1}");
}

TEST_F(PasteImage, CtrlVPastesTextFirstAndTheImageOnlyWithoutText) {
    open_topic("", 0);
    put_on_clipboard(window_,
                     {{CF_UNICODETEXT, text_block(L"文字")}, {png_format(), png_file(1, 1, {1, 2, 3, 4})}});
    // The first flag is Ctrl. Both formats are on the clipboard, and the text wins without an
    // image file being written.
    ui::input::handle_key(*state_, 'V', {true, false, false});
    EXPECT_EQ(editor().text, "文字");
    EXPECT_TRUE(pngs_in(root_ / "topics").empty());

    put_on_clipboard(window_, {{png_format(), png_file(1, 1, {1, 2, 3, 4})}});
    ui::input::handle_key(*state_, 'V', {true, false, false});
    const auto files = pngs_in(root_ / "topics");
    ASSERT_EQ(files.size(), 1u);
    // The caret stood after the pasted text, so the image begins on a new line. There is nothing
    // after it, so no break is added at the end.
    EXPECT_EQ(editor().text, "文字\n![](" + name_of(files[0]) + "){1,1}");
}

}  // namespace
