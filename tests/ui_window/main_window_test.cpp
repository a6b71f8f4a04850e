// The main window's key, character, paint and close handling on a real
// window of the program's class, with the editor's own fonts and layout.
#include "ui/main_window.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "base/utf8.h"
#include "editor/editor_state.h"
#include "editor/fonts/font_set.h"
#include "editor/images/image_cache.h"
#include "editor/layout/layout_lines.h"
#include "editor/undo.h"
#include "i18n/texts.h"
#include "platform/clipboard/text.h"
#include "platform/dialog/boxes.h"
#include "platform/window.h"
#include "storage/meta/meta_store.h"
#include "support/fixture.h"
#include "ui/after_action.h"
#include "ui/find_bar/find_bar.h"
#include "ui/input/keys.h"
#include "ui/paint/main_paint.h"
#include "ui/search_all/search_all_dialog.h"
#include "ui/settings_dlg/settings_dlg.h"
#include "ui/text_area.h"
#include "ui/window_handlers.h"
#include "window_fixture.h"

namespace {

using ui::input::KeyMods;
namespace vk = ui::input::vk;

constexpr KeyMods kNone{};
constexpr KeyMods kShift{false, true, false};
constexpr KeyMods kCtrl{true, false, false};
// The fields are Ctrl, Shift and Alt in that order. Windows reports AltGr as Ctrl and Alt
// together, and the handlers have to tell that from Ctrl alone.
constexpr KeyMods kAltGr{true, false, true};
constexpr KeyMods kAlt{false, false, true};

// Paints into a memory bitmap the size of the client area.
class Painted {
public:
    // The whole paint happens in the constructor; afterwards the object just holds the pixels for
    // at(). The bitmap is made from the screen DC, because one made from a new memory DC would be
    // monochrome.
    Painted(app::AppState& state, std::int32_t w, std::int32_t h) {
        const platform::gdi::WindowDc screen(nullptr);
        dc_.reset(CreateCompatibleDC(screen.get()));
        bitmap_.reset(CreateCompatibleBitmap(screen.get(), w, h));
        old_ = SelectObject(dc_.get(), bitmap_.get());
        SetBkMode(dc_.get(), TRANSPARENT);
        const RECT client{0, 0, w, h};
        ui::paint::paint_main_window(state, {client, dc_.get(), &state.view.fonts, &state.view.measurer},
                                     client);
    }
    // Takes the bitmap out of the DC before the members are destroyed, as GDI does not delete a
    // bitmap that is still selected.
    ~Painted() { SelectObject(dc_.get(), old_); }
    COLORREF at(int x, int y) const { return GetPixel(dc_.get(), x, y); }

private:
    platform::gdi::UniqueDc dc_;
    platform::gdi::UniqueBitmap bitmap_;
    HGDIOBJ old_ = nullptr;
};

// Fixture that hands keys and characters straight to the input handlers. The state is not attached
// to the window here: a test that sends window messages stores the pointer in GWLP_USERDATA itself
// first.
class MainWindow : public testing::Test {
protected:
    void SetUp() override {
        window_ = window_test::make_main_window();
        ASSERT_NE(window_, nullptr);
        state_ = window_test::make_state(window_);
        // The handlers ignore typing and keys while this is false.
        state_->view.editor_focused = true;
        state_->notes.settings.line_numbers = false;
    }
    void TearDown() override {
        // The tests that close the window may already have destroyed it.
        if (IsWindow(window_)) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
        // WM_DESTROY posts the quit message; it must not reach a later test.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Loads a text with the caret at a character position and nothing selected, then paints, so
    // that the laid-out lines and the view size are ready when the test goes on.
    void load(const std::string& text, std::uint64_t caret) {
        editor::load_text(state_->editor, text);
        state_->editor.cursor = state_->editor.anchor = caret;
        state_->editor.relayout = true;
        paint();
    }
    // What the program does before any key arrives: the painter stores the view size.
    void paint();
    void key(std::uint16_t k, KeyMods mods = kNone) { ui::input::handle_key(*state_, k, mods); }
    void type(std::uint16_t unit, KeyMods mods = kNone) { ui::input::handle_char(*state_, unit, mods); }
    editor::EditorState& editor() { return state_->editor; }

    HWND window_ = nullptr;
    std::unique_ptr<app::AppState> state_;
};

void MainWindow::paint() {
    RECT client{};
    GetClientRect(window_, &client);
    // Painting is done for its effect on the state, the layout and the stored sizes; the pixels
    // are dropped at once.
    const Painted painted(*state_, client.right, client.bottom);
}

TEST_F(MainWindow, CtrlASelectsEverythingWithTheCaretAtTheStart) {
    load("第一行\nsecond", 3);
    key('A', kCtrl);
    EXPECT_EQ(editor().cursor, 0u);
    // Positions count characters, not bytes: 3 + 1 + 6 = 10, where the UTF-8 text has 16 bytes.
    // The caret is at 0, so the anchor marks the far end.
    EXPECT_EQ(editor().anchor, 10u);
}

TEST_F(MainWindow, CutAndCopyUseTheClipboardOnlyWithASelection) {
    // A known text is put on the system clipboard, so a copy or cut that wrongly wrote to it would
    // show.
    ASSERT_TRUE(platform::clipboard::set_clipboard_text(window_, "kept"));
    load("one\n两行\nthree", 5);
    key('C', kCtrl);
    EXPECT_EQ(platform::clipboard::get_clipboard_text(window_), "kept");
    // The caret at 5 stands between the two characters of the middle line. That line goes together
    // with its line end.
    key('X', kCtrl);  // no selection: the caret's line goes, the clipboard stays
    EXPECT_EQ(editor().text, "one\nthree");
    EXPECT_EQ(platform::clipboard::get_clipboard_text(window_), "kept");

    editor().anchor = 0;
    editor().cursor = 3;
    key('C', kCtrl);
    EXPECT_EQ(platform::clipboard::get_clipboard_text(window_), "one");
    EXPECT_EQ(editor().text, "one\nthree");
    // After the cut the text is "one\nthree", so 4 to 9 is the last word.
    editor().anchor = 4;
    editor().cursor = 9;
    key('X', kCtrl);
    EXPECT_EQ(platform::clipboard::get_clipboard_text(window_), "three");
    EXPECT_EQ(editor().text, "one\n");
    key('V', kCtrl);
    EXPECT_EQ(editor().text, "one\nthree");
    EXPECT_EQ(editor().cursor, 9u);
}

TEST_F(MainWindow, EnterFollowsTheInputMethodAndTheIndentSetting) {
    state_->notes.settings.enter_prefix = true;
    load("\t  abc", 6);
    editor().ime_composing = true;
    // While the input method is composing, Enter belongs to it and must not reach the text.
    key(vk::enter);
    EXPECT_EQ(editor().text, "\t  abc");
    editor().ime_composing = false;
    key(vk::enter);
    // The new line repeats the white space that its predecessor starts with, one tab and two
    // spaces.
    EXPECT_EQ(editor().text, "\t  abc\n\t  ");
    key(vk::enter, kShift);
    // Shift+Enter adds a bare line end even though the setting is on.
    EXPECT_EQ(editor().text, "\t  abc\n\t  \n");
    state_->notes.settings.enter_prefix = false;
    load("\t  abc", 6);
    key(vk::enter);
    EXPECT_EQ(editor().text, "\t  abc\n");
}

TEST_F(MainWindow, AltGrTypesAndRunsNoCtrlCommand) {
    load("word", 4);
    // Selects the whole word. It makes a wrongly run bold command visible, and the @ typed next
    // replaces the selection.
    editor().anchor = 0;
    key('B', kAltGr);  // would be bold with Ctrl alone
    EXPECT_EQ(editor().text, "word");
    type(u'@', kAltGr);
    EXPECT_EQ(editor().text, "@");
    type(u'x', kCtrl);
    type(u'y', kAlt);
    // Characters that arrive with Ctrl alone or Alt alone are dropped.
    EXPECT_EQ(editor().text, "@");
    key('B', kCtrl);  // nothing selected: the markers go around the caret
    EXPECT_EQ(editor().text, "@****");
}

TEST_F(MainWindow, TypedSurrogatePairsInsertOneCharacter) {
    load("ab", 1);
    type(0xD83D);
    // The first half of a pair is held back until the second one comes, as it is no character by
    // itself.
    EXPECT_EQ(editor().text, "ab");
    type(0xDE00);
    // 0xD83D and 0xDE00 together are U+1F600, four bytes in UTF-8. The b is a separate literal
    // because it is a hex digit and would be read as part of the escape before it.
    EXPECT_EQ(editor().text,
              "a\xF0\x9F\x98\x80"
              "b");
    // The pair counts as one character, so the caret goes from 1 to 2.
    EXPECT_EQ(editor().cursor, 2u);
    type(0xDE00);  // a lone low half
    type(0x7F);
    type(u'中');
    // The lone half and the control character 0x7F left nothing behind; just 中 was added.
    EXPECT_EQ(editor().text, "a\xF0\x9F\x98\x80中b");
    EXPECT_TRUE(editor().dirty);
    // An edit also starts the timer that later saves it.
    EXPECT_TRUE(state_->timers.autosave_timer_on);
}

TEST_F(MainWindow, NothingIsTypedOrRunWithoutTheFocus) {
    load("abc", 3);
    state_->view.editor_focused = false;
    type(u'x');
    key(vk::back);
    key('A', kCtrl);
    EXPECT_EQ(editor().text, "abc");
    EXPECT_EQ(editor().anchor, 3u);
}

TEST_F(MainWindow, AKeyWithoutAnEntryStillBringsTheCaretIntoView) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    load(text, 0);
    // caret_rect is measured from the top of the view, so a negative y means that the caret is
    // above it.
    const auto caret_in_view = [&] {
        const editor::CaretRect caret = editor::caret_rect(editor());
        return caret.y >= 0 && caret.y + caret.height <= editor().view_height;
    };
    // Scrolls far down while the caret is at position 0, so it is out of view above.
    editor().scroll_y = 2000;
    ASSERT_FALSE(caret_in_view());
    state_->view.caret_on = false;
    key(vk::shift, kShift);
    EXPECT_TRUE(caret_in_view());
    EXPECT_LT(editor().scroll_y, 2000);
    EXPECT_TRUE(state_->view.caret_on);
    // The caret now goes to the end of the text, so the view has to scroll the other way.
    editor().cursor = editor().anchor = editor::char_count(editor());
    key(vk::f5);
    EXPECT_TRUE(caret_in_view());
    EXPECT_GT(editor().scroll_y, 2000);
}

TEST_F(MainWindow, TheTailMovesTheCaretOffAnImageLine) {
    load("a\n![](missing.png)\nb", 0);
    ASSERT_GE(editor().lines.size(), 3u);
    ASSERT_TRUE(editor().lines[1].image);
    // Three characters into the image's markup, a place where the caret may not stay after a key.
    editor().cursor = editor().anchor = editor().lines[1].start_char + 3;
    key(vk::shift, kShift);
    // The caret goes forward to the start of the next line, and the anchor goes with it, so no
    // selection appears.
    EXPECT_EQ(editor().cursor, editor().lines[2].start_char);
    EXPECT_EQ(editor().anchor, editor().cursor);
}

// A key that only moves the caret or the selection lays no line out again;
// a typed character lays out about its own line; new layout parameters lay
// out everything.
TEST_F(MainWindow, KeysLayOutOnlyWhatTheyChanged) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + " 第" + std::to_string(i) + "行\n";
    load(text, 40);
    // A count that a text of about 300 lines cannot give. If it is still there after a key, no
    // layout ran at all, which is told apart from a layout that found nothing to do.
    constexpr std::size_t kUntouched = 999999;
    const auto relaid = [&] { return editor().layout_memory.last_relaid_lines; };
    struct Case {
        const char* name;
        std::uint16_t key;
        KeyMods mods;
    };
    const Case caret_only[] = {
        {"Right", vk::right, kNone},
        {"Left", vk::left, kNone},
        {"Down", vk::down, kNone},
        {"Up", vk::up, kNone},
        {"End", vk::end, kNone},
        {"Home", vk::home, kNone},
        {"PageDown", vk::page_down, kNone},
        {"PageUp", vk::page_up, kNone},
        {"Shift+Right", vk::right, kShift},
        {"Ctrl+Right", vk::right, kCtrl},
        {"Ctrl+End", vk::end, kCtrl},
        {"Ctrl+Home", vk::home, kCtrl},
        {"Ctrl+A", 'A', kCtrl},
        {"Ctrl+C", 'C', kCtrl},
        {"Shift alone", vk::shift, kShift},
        {"F5", vk::f5, kNone},
    };
    for (const Case& c : caret_only) {
        // Set anew for each key, or the count of an earlier one would be read. The caret itself is
        // carried on from key to key.
        editor().layout_memory.last_relaid_lines = kUntouched;
        key(c.key, c.mods);
        EXPECT_TRUE(relaid() == kUntouched || relaid() == 0) << c.name << ": " << relaid() << " lines";
    }

    editor().cursor = editor().anchor = 40;
    editor().layout_memory.last_relaid_lines = kUntouched;
    type(u'字');
    // The character takes 3 bytes in UTF-8.
    EXPECT_EQ(editor().text.size(), text.size() + 3);
    EXPECT_NE(relaid(), kUntouched);
    EXPECT_LT(relaid(), 10u);

    // Wrapping is one of the layout parameters. Once it changes, even a key that just moves the
    // caret finds the old lines unusable and lays out all of them.
    state_->notes.settings.wrap = !state_->notes.settings.wrap;
    key(vk::right);
    EXPECT_GE(relaid(), 300u);
}

TEST_F(MainWindow, AfterActionLeavesImageLinesAsAsked) {
    using Exit = ui::ImageLineExit;
    struct Case {
        const char* text;
        Exit exit;
        std::size_t want_line;  // the visual line the caret must start; npos: it stays
    };
    // No line can have this index, so it can stand for a caret that stays where it is.
    constexpr std::size_t kStays = std::string::npos;
    const Case cases[] = {
        {"a\n![](x.png)\n![](y.png)\nb", Exit::Stay, kStays},
        {"a\n![](x.png)\n![](y.png)\nb", Exit::NextLine, 2},
        {"a\n![](x.png)\n![](y.png)\nb", Exit::PastImages, 3},
    };
    for (const Case& c : cases) {
        load(c.text, 0);
        ASSERT_EQ(editor().lines.size(), 4u) << c.text;
        ASSERT_TRUE(editor().lines[1].image && editor().lines[2].image);
        const std::uint64_t on_image = editor().lines[1].start_char + 3;
        editor().cursor = editor().anchor = on_image;
        ui::after_action(*state_, {.image_line_exit = c.exit});
        const std::uint64_t want = c.want_line == kStays ? on_image : editor().lines[c.want_line].start_char;
        EXPECT_EQ(editor().cursor, want) << static_cast<int>(c.exit);
        EXPECT_EQ(editor().anchor, want) << static_cast<int>(c.exit);
    }
    // The last line is an image: the caret goes to its end.
    load("a\n![](x.png)", 0);
    editor().cursor = editor().anchor = 4;
    ui::after_action(*state_);
    // There is no line below to go to, so the caret lands at 12: two characters for the first line
    // and its end, ten for the markup.
    EXPECT_EQ(editor().cursor, editor::char_count(editor()));
}

TEST_F(MainWindow, AfterActionShowsTheCaretSetsTheTimersAndRepaints) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    load(text, 0);
    editor().scroll_y = 2000;
    state_->view.caret_on = false;
    state_->view.editor_focused = false;
    ShowWindow(window_, SW_SHOWNA);  // a hidden window keeps no update region
    // Clears what showing the window left to repaint, so an update region found later comes from
    // after_action.
    ValidateRect(window_, nullptr);
    ASSERT_FALSE(GetUpdateRect(window_, nullptr, FALSE));
    ui::after_action(*state_, {.reveal_caret = false});
    // Without reveal_caret the view stays where it was, although the caret is far above it.
    EXPECT_EQ(editor().scroll_y, 2000);
    EXPECT_FALSE(state_->view.editor_focused);
    // The caret is set visible, but the blink timer does not start while the editor is without the
    // focus.
    EXPECT_FALSE(state_->timers.caret_timer_on);
    EXPECT_TRUE(state_->view.caret_on);
    EXPECT_TRUE(GetUpdateRect(window_, nullptr, FALSE));
    state_->view.caret_on = false;
    ui::after_action(*state_, {.show_caret = false});
    EXPECT_FALSE(state_->view.caret_on);

    ui::after_action(*state_, {.focus_editor = true});
    // Revealing the caret is the default, so the view scrolls back towards position 0; the focus
    // flag is set and the blink timer starts with it.
    EXPECT_LT(editor().scroll_y, 2000);
    EXPECT_TRUE(state_->view.editor_focused);
    EXPECT_TRUE(state_->timers.caret_timer_on);
}

// The painter records where it drew the caret and leaves the blink timer
// and the title to the window: painting twice changes nothing else.
TEST_F(MainWindow, PaintingLeavesTheTimersAndTheTitleAlone) {
    ShowWindow(window_, SW_SHOW);
    SetFocus(window_);
    ASSERT_EQ(GetFocus(), window_);
    load("abc\ndef", 0);
    editor().cursor = editor().anchor = 5;
    // The box from the paint in load(), with the caret at 0. Position 5 is on the second line, so
    // the next paint must record a different one.
    const RECT before = state_->view.caret_box;
    paint();
    EXPECT_FALSE(EqualRect(&before, &state_->view.caret_box));
    EXPECT_TRUE(state_->view.caret_on);
    EXPECT_FALSE(state_->timers.caret_timer_on);
    EXPECT_FALSE(state_->view.window_title.has_value());
}

TEST_F(MainWindow, CharAtPointMapsClientPointsThroughTheBands) {
    load("abc\ndef", 0);
    const ui::LayoutMetrics m = ui::layout_metrics(state_->view);
    const ui::Rect t = ui::text_rect(m, ui::client_rect(window_));
    const editor::VisualLine& second = editor().lines.at(1);
    // Makes sure that x[2] can be read.
    ASSERT_GE(second.x.size(), 3u);
    const std::int32_t column = t.left + editor().text_left;
    // One pixel left of x[2] is still on the e, but nearer to its right edge, so the caret goes
    // behind it: 4 + 2 = 6.
    EXPECT_EQ(ui::char_at_point(*state_, column + second.x[2] - 1, t.top + second.y + 2), 6u);
    EXPECT_EQ(ui::char_at_point(*state_, 0, t.top + second.y + 2), 4u);  // over the panel: the line's start
    // The point is also far to the right, so the result is the end of the last line, 7.
    EXPECT_EQ(ui::char_at_point(*state_, column + 1000, 5000), 7u);      // below everything: the last line
}

TEST_F(MainWindow, DragSelectionScrollsOneStepAndKeepsTheAnchor) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "row " + std::to_string(i) + "\n";
    load(text, 0);
    const ui::LayoutMetrics m = ui::layout_metrics(state_->view);
    const ui::Rect t = ui::text_rect(m, ui::client_rect(window_));
    editor().view_width = t.right - t.left;
    editor().view_height = t.bottom - t.top;
    editor().scroll_y = 1000;
    editor().anchor = 50;

    // One pixel above the text. The call has no effect until drag_selecting is set, as the mouse
    // can move without a selection being made.
    ui::drag_select_to(*state_, t.left + 40, t.top - 1);  // not drag-selecting: nothing
    EXPECT_EQ(editor().scroll_y, 1000);
    state_->input.drag_selecting = true;
    ui::drag_select_to(*state_, t.left + 40, t.top - 1);
    // Two text lines, but at least 8 pixels. One call scrolls one step, so a longer scroll takes
    // repeated calls.
    const std::int32_t step = std::max(8, 2 * m.line_height);
    EXPECT_EQ(editor().scroll_y, 1000 - step);
    EXPECT_EQ(editor().anchor, 50u);
    // The caret is on the top row of the view.
    const editor::VisualLine* top = editor::line_at(editor(), editor().cursor);
    ASSERT_NE(top, nullptr);
    // The caret's line covers the row at scroll_y: it starts at or above the top edge of the view
    // and ends below it.
    EXPECT_LE(top->y, editor().scroll_y);
    EXPECT_GT(top->y + top->height, editor().scroll_y);
}

TEST_F(MainWindow, PaintShowsSelectionMissingImagesAndScrollbars) {
    std::string text = "abcdef\n![](nowhere.png)\n";
    for (int i = 0; i < 100; ++i) text += "filler\n";
    load(text, 1);
    // With the caret at 1 this selects the characters from 1 up to, not including, 4.
    editor().anchor = 4;
    RECT client{};
    GetClientRect(window_, &client);
    const Painted painted(*state_, client.right, client.bottom);

    const ui::LayoutMetrics m = ui::layout_metrics(state_->view);
    const ui::Rect t = ui::text_rect(m, ui::client_rect(window_));
    // The painter stores the size of the text area, which scrolling and revealing the caret work
    // with.
    EXPECT_EQ(editor().view_width, t.right - t.left);
    EXPECT_EQ(editor().view_height, t.bottom - t.top);
    const editor::VisualLine& first = editor().lines.at(0);
    const std::int32_t column = t.left + editor().text_left;
    // Selected characters 1 to 3 on the light blue of a focused editor, 0 and 5 on white.
    const int y = t.top + first.y + first.height - 1;
    // Halfway between two x positions is inside one character's cell, and the row is the last one
    // of the line.
    EXPECT_EQ(painted.at(column + (first.x[1] + first.x[2]) / 2, y), RGB(0xCC, 0xE8, 0xFF));
    EXPECT_EQ(painted.at(column + (first.x[5] + first.x[6]) / 2, y), RGB(0xFF, 0xFF, 0xFF));

    // The missing image: its grey frame.
    const editor::VisualLine& image = editor().lines.at(1);
    ASSERT_TRUE(image.image);
    // The gap above an image is half a text line, but at least 4 pixels: a height of 24 gives 12,
    // a height of 9 gives 4.
    const std::int32_t pad = editor().laid_line_height / 2 >= 5 ? editor().laid_line_height / 2 : 4;
    const int iy = t.top + image.y + pad;
    EXPECT_EQ(painted.at(column + image.image->display_width / 2, iy), RGB(0xC8, 0xC8, 0xC8));

    // A tall document gets a vertical thumb in the bar beside the text.
    EXPECT_GT(state_->view.v_thumb.bottom, state_->view.v_thumb.top);
    // The scrollbar's track starts where the text area ends, so the two do not overlap.
    EXPECT_EQ(state_->view.v_track.left, t.right);
    EXPECT_EQ(painted.at((state_->view.v_thumb.left + state_->view.v_thumb.right) / 2,
                         (state_->view.v_thumb.top + state_->view.v_thumb.bottom) / 2),
              RGB(0xCD, 0xCD, 0xCD));
    // Nothing here is wider than the view, so the horizontal thumb keeps an empty rectangle.
    EXPECT_EQ(state_->view.h_thumb.right, 0);
    // The caret's box is recorded even while the window has no focus.
    EXPECT_GT(state_->view.caret_box.bottom, state_->view.caret_box.top);
    EXPECT_EQ(state_->view.caret_box.right - state_->view.caret_box.left, 2);
}

TEST_F(MainWindow, GutterFitsTheNumberOfLines) {
    state_->notes.settings.line_numbers = true;
    const ui::Rect r{0, 0, 500, 400};
    // The gutter is as wide as the digit 8 repeated once for each digit of the line count, plus a
    // margin.
    const std::int32_t two = state_->view.measurer.text_width(state_->view.fonts.small_normal, "88");
    const std::int32_t three = state_->view.measurer.text_width(state_->view.fonts.small_normal, "888");
    ASSERT_GT(three, two);
    EXPECT_EQ(ui::text_layout_params(*state_, r, 8).gutter, two + 12);
    editor().text = std::string(98, '\n');  // 99 lines
    // The last argument goes into the margin: 8 gives 12 pixels, 9 gives 13.
    EXPECT_EQ(ui::text_layout_params(*state_, r, 9).gutter, two + 13);
    // One line end more takes the count from 99 to 100 lines, and the gutter grows by a digit.
    editor().text = std::string(99, '\n');  // 100 lines
    const editor::TextLayoutParams p = ui::text_layout_params(*state_, r, 8);
    EXPECT_EQ(p.gutter, three + 12);
    EXPECT_EQ(p.view_w, 500);
    EXPECT_EQ(p.view_h, 400);
    EXPECT_EQ(p.line_height, state_->view.fonts.line_height);

    // Long texts are counted in blocks: line ends on every byte, and line
    // ends among multibyte text of every length, on both sides of a width change.
    const auto lines_of_text = [](std::size_t line_ends) {
        std::string text;
        for (std::size_t i = 0; i < line_ends; ++i) {
            // Line i gets i % 37 characters, one-byte and three-byte ones mixed, so line ends fall
            // at many different offsets within a block. The text after the last line end is a line
            // too: 998 line ends make 999 lines.
            for (std::size_t k = 0; k < i % 37; ++k) text += k % 3 ? "字" : "a";
            text += '\n';
        }
        return text + "end";
    };
    const struct {
        std::string text;
        const char* widest;
    } cases[] = {
        {std::string(9998, '\n'), "8888"},  // 9,999 lines
        {std::string(9999, '\n'), "88888"},
        {lines_of_text(998), "888"},  // 999 lines
        {lines_of_text(999), "8888"},
    };
    for (const auto& c : cases) {
        editor().text = c.text;
        EXPECT_EQ(ui::text_layout_params(*state_, r, 8).gutter,
                  state_->view.measurer.text_width(state_->view.fonts.small_normal, c.widest) + 12)
            << c.widest;
    }
    state_->notes.settings.line_numbers = false;
    EXPECT_EQ(ui::text_layout_params(*state_, r, 8).gutter, 0);
}

// A 4 × 2 bottom-up 24-bit BMP of one colour.
std::string bmp_file(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint32_t row = 12;  // 4 pixels × 3 bytes, already a multiple of 4
    const std::uint32_t pixels = row * 2;
    std::string out;
    // BMP numbers are stored low byte first: u32 of 78, the size of the whole file, gives 4E 00 00
    // 00.
    const auto u16 = [&](std::uint32_t v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out += "BM";
    // 54 bytes are the 14-byte file header and the 40-byte info header; the pixels follow
    // directly, as there is no palette.
    u32(54 + pixels);
    u32(0);
    u32(54);
    u32(40);
    u32(4);
    u32(2);
    u16(1);
    u16(24);
    u32(0);
    u32(pixels);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (std::uint32_t i = 0; i < 8; ++i) {
        // Pixels are stored as blue, green, red. All 8 are the same, so the order of the rows does
        // not show.
        out += char(b);
        out += char(g);
        out += char(r);
    }
    return out;
}

TEST_F(MainWindow, AnImageLineShowsItsDecodedBitmap) {
    testing_support::TempDir dir;
    const std::filesystem::path note = dir.path() / "memos" / "n.txt";
    testing_support::write_file(dir.path() / "memos" / "red.bmp", bmp_file(0xE0, 0x10, 0x20));
    // The image is named by a relative path, which needs a folder to start from. The note file
    // itself is not written here.
    editor::bind_document(editor(), note, dir.path() / "memos");
    load("x\n![](red.bmp){40,20}\n", 0);
    const editor::VisualLine& image = editor().lines.at(1);
    ASSERT_TRUE(image.image);
    ASSERT_EQ(image.image->display_width, 40);
    ASSERT_EQ(image.image->display_height, 20);
    const ui::Rect t = ui::text_rect(ui::layout_metrics(state_->view), ui::client_rect(window_));
    const std::int32_t pad = editor().laid_line_height / 2 >= 5 ? editor().laid_line_height / 2 : 4;
    // The point in the middle of the 40 × 20 image, away from its frame and its resize corner.
    const int x = t.left + editor().text_left + 20;
    const int y = t.top + image.y + pad + 10;
    RECT client{};
    GetClientRect(window_, &client);
    COLORREF seen = 0;
    // The decode runs on its own thread; a later paint takes the bitmap in.
    for (int i = 0; i < 100 && seen != RGB(0xE0, 0x10, 0x20); ++i) {
        // Up to 100 tries of 20 ms, so a decode that never arrives fails the test after about two
        // seconds or a little more and does not hang it.
        Sleep(20);
        const Painted painted(*state_, client.right, client.bottom);
        seen = painted.at(x, y);
    }
    EXPECT_EQ(seen, RGB(0xE0, 0x10, 0x20));
    const editor::ImageCache& cache = *editor().image_cache;
    ASSERT_EQ(cache.entries.size(), 1u);
    const editor::CachedImage& entry = cache.entries.begin()->second;
    // The cached bitmap has the size shown, not the 4 × 2 of the file, and takes four bytes per
    // pixel: 40 × 20 × 4 = 3200.
    EXPECT_EQ(entry.decoded_w, 40u);
    EXPECT_EQ(entry.decoded_h, 20u);
    EXPECT_EQ(cache.bytes, 40u * 20u * 4u);

    // The resize corner: a grey square, blue while the mouse is over the image.
    const int corner_x = t.left + editor().text_left + 40 - 2;
    // Two pixels inside the bottom right corner of the image.
    const int corner_y = t.top + image.y + pad + 20 - 2;
    {
        const Painted idle(*state_, client.right, client.bottom);
        EXPECT_EQ(idle.at(corner_x, corner_y), RGB(0x80, 0x80, 0x80));
    }
    state_->input.mouse_inside = true;
    state_->input.mouse_x = x;
    state_->input.mouse_y = y;
    {
        const Painted hovered(*state_, client.right, client.bottom);
        EXPECT_EQ(hovered.at(corner_x, corner_y), RGB(0x00, 0x00, 0xFF));
        EXPECT_EQ(hovered.at(t.left + editor().text_left, y), RGB(0x80, 0x80, 0x80));  // the frame
    }
    state_->input.mouse_inside = false;

    // The image under the point, with its grab handle at 96 DPI.
    const auto hit = ui::image_at_point(state_->view, state_->editor, x, y);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->path, "red.bmp");
    // The hit names its line by the position of the line's first character.
    EXPECT_EQ(hit->line_pos, image.start_char);
    const int left = t.left + editor().text_left;
    const int top = t.top + image.y + pad;
    EXPECT_EQ(hit->image_rect.left, left);
    EXPECT_EQ(hit->image_rect.top, top);
    EXPECT_EQ(hit->image_rect.right, left + 40);
    EXPECT_EQ(hit->image_rect.bottom, top + 20);
    // The handle is a square of 22 pixels in the bottom right corner, so here it is taller than
    // the 20-pixel image and starts 2 pixels above it.
    EXPECT_EQ(hit->handle_rect.left, left + 40 - 22);
    EXPECT_EQ(hit->handle_rect.top, top + 20 - 22);
    EXPECT_FALSE(
        ui::image_at_point(state_->view, state_->editor, left + 40, y).has_value());  // right edge is outside
    EXPECT_FALSE(ui::image_at_point(state_->view, state_->editor, x, top - 1).has_value());
    // Scrolled so that the image starts 5 pixels above the text rectangle:
    // the part inside is hit, the part outside is not.
    editor().scroll_y = image.y + pad + 5;
    // Two pixels below the text's top edge is row 7 of the image. One pixel above that edge would
    // be row 4, but it is outside the text area and so no hit.
    EXPECT_TRUE(ui::image_at_point(state_->view, state_->editor, x, t.top + 2).has_value());
    EXPECT_FALSE(ui::image_at_point(state_->view, state_->editor, x, t.top - 1).has_value());
}

TEST_F(MainWindow, ImageAtPointTakesTheImageOfTheLineUnderThePoint) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        text.append("row ").append(n).append("\n![](p").append(n).append(".png){");
        // The widths run through 30, 40, 50 and 60, and the height is 16. Picture 150 has 150 % 4
        // = 2 and so a width of 50.
        text.append(std::to_string(30 + i % 4 * 10)).append(",16}\n");
    }
    load(text, 0);
    const ui::Rect t = ui::text_rect(ui::layout_metrics(state_->view), ui::client_rect(window_));
    const std::int32_t pad = editor().laid_line_height / 2 >= 5 ? editor().laid_line_height / 2 : 4;
    const int left = t.left + editor().text_left;
    for (const int i : {0, 1, 150, 299}) {  // the image lines are at odd indices
        const editor::VisualLine& v = editor().lines.at(2 * static_cast<std::size_t>(i) + 1);
        ASSERT_TRUE(v.image);
        editor().scroll_y = std::max(0, v.y - 60);
        const int top = t.top + v.y - editor().scroll_y + pad;
        const auto hit = ui::image_at_point(state_->view, editor(), left + 5, top + 8);
        ASSERT_TRUE(hit.has_value()) << i;
        // Each picture has its own name, so a search that ended on a neighbouring line would
        // return the wrong one.
        EXPECT_EQ(hit->path, std::string("p").append(std::to_string(i)).append(".png"));
        EXPECT_EQ(hit->line_pos, v.start_char);
        EXPECT_EQ(hit->image_rect.top, top);
        // The gaps above and below the image, the text line above it and
        // the point right of the image hold none.
        for (const auto& [x, y] :
             {std::pair{left + 5, top - 1}, std::pair{left + 5, top + 16}, std::pair{left + 5, top - pad - 2},
              std::pair{left + v.image->display_width, top + 8}})
            EXPECT_FALSE(ui::image_at_point(state_->view, editor(), x, y).has_value()) << i << " " << y;
    }
}

TEST_F(MainWindow, MinimumTrackSizeFollowsTheFontDpi) {
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    // The minimum is also limited to the screen less 40 and less 80 pixels. From 760 × 560 on, the
    // plain 720 × 480 is not cut.
    ASSERT_GE(sw, 760);
    ASSERT_GE(sh, 560);
    MINMAXINFO info{};
    SendMessageW(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));  // no state: scale 1
    EXPECT_EQ(info.ptMinTrackSize.x, 720);
    EXPECT_EQ(info.ptMinTrackSize.y, 480);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
    // 192 DPI is twice 96, so the minimum doubles to 1440 × 960.
    state_->view.fonts.dpi = 192;
    SendMessageW(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // On a screen 1366 pixels wide the limit is 1326 and not 1440. The height is limited in the
    // same way, but does not fall below 360.
    EXPECT_EQ(info.ptMinTrackSize.x, std::min(sw - 40, 1440));
    EXPECT_EQ(info.ptMinTrackSize.y, std::max(360, std::min(sh - 80, 960)));
}

TEST_F(MainWindow, AFailedSaveOnCloseKeepsTheWindowOpenOnce) {
    // The memo folder is a file, so the memo cannot be written.
    testing_support::TempDir dir;
    const std::filesystem::path blocker = dir.path() / "not-a-folder";
    testing_support::write_file(blocker, "x");
    state_->notes.storage.root = blocker;
    state_->notes.memos_store.root = blocker;
    state_->notes.diary_store.root = blocker;
    state_->notes.open_doc = storage::OpenDoc{blocker / "m.txt", storage::DocId::memo("m"), std::nullopt};
    load("unsaved words", 5);
    // Loading does not count as an edit; the insertion makes the text dirty, so closing has
    // something to save.
    editor::insert_text(editor(), "!");
    ASSERT_TRUE(editor().dirty);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
    // The tools close first, even when the window then stays.
    ui::find_bar::show_find_bar(*state_, false);
    ui::search_all::show_search_all_dialog(*state_);
    ui::settings_dlg::show_settings_dialog(*state_);
    // The handles are copied, because closing sets the ones in the state to null and the windows
    // could then no longer be checked.
    const HWND tools[] = {state_->tools.find_bar, state_->tools.search_all_window,
                          state_->tools.settings_window};
    for (const HWND tool : tools) ASSERT_TRUE(IsWindow(tool));
    // This and the focus flag are set the wrong way round on purpose, so that the close is seen to
    // put them back.
    state_->editor.search.hit_highlight = editor::CharRange{0, 5};
    state_->view.editor_focused = false;

    // The close does not return while its error box is open, so the closing of the box is arranged
    // first.
    window_test::close_box_soon(window_);
    SendMessageW(window_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_FALSE(window_test::box_text.empty());  // the error was shown
    for (const HWND tool : tools) EXPECT_FALSE(IsWindow(tool));
    EXPECT_EQ(state_->tools.find_bar, nullptr);
    EXPECT_EQ(state_->tools.search_all_window, nullptr);
    EXPECT_EQ(state_->tools.settings_window, nullptr);
    EXPECT_FALSE(state_->editor.search.find_open);
    EXPECT_FALSE(state_->editor.search.hit_highlight.has_value());
    EXPECT_TRUE(state_->view.editor_focused);
    // The error has been taken out once shown, so it is not shown a second time.
    EXPECT_FALSE(state_->errors.pending_error.has_value());
    EXPECT_TRUE(editor().dirty);
    EXPECT_EQ(editor().text, "unsav!ed words");

    // The first failure kept the window open; this second close goes through although the text is
    // still unsaved.
    SendMessageW(window_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_FALSE(std::filesystem::exists(blocker / "m.txt"));
    MSG quit{};
    // Destroying the window posted the quit message; it is taken out here.
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MainWindow, CloseSavesAndDestroysWhenTheSaveWorks) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "memos");
    std::filesystem::create_directories(dir.path() / "diary");
    state_->notes.storage.root = dir.path();
    state_->notes.memos_store.root = dir.path();
    state_->notes.diary_store.root = dir.path();
    // The three stores share one meta store, so they all work on the same data.
    state_->notes.storage.meta = std::make_shared<storage::meta::MetaStore>();
    state_->notes.memos_store.meta = state_->notes.storage.meta;
    state_->notes.diary_store.meta = state_->notes.storage.meta;
    const std::filesystem::path memo = dir.path() / "memos" / "m.txt";
    testing_support::write_file(memo, "old");
    state_->notes.open_doc = storage::OpenDoc{memo, storage::DocId::memo("m"), std::nullopt};
    load("old", 3);
    editor::insert_text(editor(), " 新");
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));

    SendMessageW(window_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window_));
    // The test calls no save itself: the file's new content comes from handling WM_CLOSE, before
    // the window is gone.
    EXPECT_EQ(testing_support::read_file(memo), "old 新");
    EXPECT_FALSE(state_->timers.autosave_timer_on);
    EXPECT_FALSE(state_->timers.caret_timer_on);
}

// Time for the editor under test. It stands still until a test moves it, so a wait of seconds
// takes no real time and its edge can be hit exactly.
editor::Clock::time_point g_now{};
editor::Clock::time_point fake_now() { return g_now; }

TEST_F(MainWindow, AutosaveWaitsForTwoQuietSecondsThenStopsItsTimer) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "memos");
    state_->notes.storage.root = state_->notes.memos_store.root = state_->notes.diary_store.root = dir.path();
    state_->notes.storage.meta = std::make_shared<storage::meta::MetaStore>();
    state_->notes.memos_store.meta = state_->notes.diary_store.meta = state_->notes.storage.meta;
    const std::filesystem::path memo = dir.path() / "memos" / "m.txt";
    testing_support::write_file(memo, "");
    state_->notes.open_doc = storage::OpenDoc{memo, storage::DocId::memo("m"), std::nullopt};
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
    g_now = editor::Clock::now();
    // Set before anything is typed, so the time of the edit is taken from the same clock that the
    // timer tick compares it with.
    editor().clock = &fake_now;
    load("", 0);
    type(u'字');
    ASSERT_TRUE(state_->timers.autosave_timer_on);

    g_now += std::chrono::seconds(2);
    // The tick is sent by hand. No message loop runs in the test, so the timer itself delivers
    // none.
    SendMessageW(window_, WM_TIMER, ui::kAutosaveTimer, 0);
    // Exactly two seconds are not enough. The save comes when the pause is longer than that, here
    // after 2.001 seconds.
    EXPECT_TRUE(editor().dirty);
    EXPECT_EQ(testing_support::read_file(memo), "");
    EXPECT_TRUE(state_->timers.autosave_timer_on);

    g_now += std::chrono::milliseconds(1);
    SendMessageW(window_, WM_TIMER, ui::kAutosaveTimer, 0);
    EXPECT_FALSE(editor().dirty);
    EXPECT_EQ(testing_support::read_file(memo), "字");
    // With nothing left to save the timer stops; the next edit starts it again.
    EXPECT_FALSE(state_->timers.autosave_timer_on);
}

TEST_F(MainWindow, AFailedAutosaveIsShownOnceAndTriedAgain) {
    testing_support::TempDir dir;
    const std::filesystem::path blocker = dir.path() / "not-a-folder";
    testing_support::write_file(blocker, "x");
    // The stores' root is a file, so each attempt to write the memo fails.
    state_->notes.storage.root = state_->notes.memos_store.root = state_->notes.diary_store.root = blocker;
    state_->notes.open_doc = storage::OpenDoc{blocker / "m.txt", storage::DocId::memo("m"), std::nullopt};
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
    g_now = editor::Clock::now();
    editor().clock = &fake_now;
    load("", 0);
    type(u'a');
    // Longer than the two quiet seconds, so the next tick is due to save.
    g_now += std::chrono::seconds(3);

    // While an error box is open the tick neither saves nor opens another box.
    state_->errors.error_box_open = true;
    SendMessageW(window_, WM_TIMER, ui::kAutosaveTimer, 0);
    // The text is due, so an attempt would have failed and left an error here; there is none, as
    // the tick stopped at the open box.
    EXPECT_FALSE(state_->errors.pending_error.has_value());
    EXPECT_EQ(window_test::own_message_box(), nullptr);
    state_->errors.error_box_open = false;

    window_test::close_box_soon(window_);
    SendMessageW(window_, WM_TIMER, ui::kAutosaveTimer, 0);
    // The message is compared in whichever language is set at this point, since the test does not
    // choose one.
    EXPECT_EQ(window_test::box_text.rfind(i18n::pick("Failed to save", "保存失败"), 0), 0u)
        << window_test::box_text;
    EXPECT_FALSE(state_->errors.pending_error.has_value());
    EXPECT_TRUE(editor().dirty);
    EXPECT_TRUE(state_->timers.autosave_timer_on);  // the next tick tries again

    // Later failures of the same text are retried without another box.
    window_test::close_box_soon(window_);
    g_now += std::chrono::seconds(1);
    SendMessageW(window_, WM_TIMER, ui::kAutosaveTimer, 0);
    EXPECT_TRUE(window_test::box_text.empty()) << window_test::box_text;
    EXPECT_FALSE(state_->errors.pending_error.has_value());
    // Still dirty: not showing the error again does not mean that the text was given up.
    EXPECT_TRUE(editor().dirty);
    // A new edit that fails to save is reported again.
    type(u'b');
    // The edit starts a new quiet period, so the clock has to go past it again.
    g_now += std::chrono::seconds(3);
    SendMessageW(window_, WM_TIMER, ui::kAutosaveTimer, 0);
    EXPECT_EQ(window_test::box_text.rfind(i18n::pick("Failed to save", "保存失败"), 0), 0u)
        << window_test::box_text;
    KillTimer(window_, 77);
}

}  // namespace
