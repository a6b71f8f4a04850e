// The whole main window painted into a back buffer on a real window of the
// program's class: the colours of the header, toolbar, status bar and
// splitter, and the regions the paint pushes.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "editor/editor_state.h"
#include "editor/fonts/font_set.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/window.h"
#include "support/fixture.h"
#include "ui/main_window.h"
#include "ui/paint/main_paint.h"
#include "ui/paint/status_items.h"
#include "ui/text_area.h"
#include "window_fixture.h"

namespace {

using ui::nav::CursorKind;
using ui::nav::HitRegion;

// COLORREF values as GetPixel reads them back.
constexpr COLORREF kBand = 0xF3F3F3;
constexpr COLORREF kLine = 0xC8C8C8;
constexpr COLORREF kButton = 0xE9E9E9;
constexpr COLORREF kButtonHover = 0xDEDEDE;
constexpr COLORREF kTabBorder = 0x202020;
// A COLORREF holds its bytes as 0x00BBGGRR, the reverse of the usual web order, so 0xFF0000 is
// pure blue, and kRed below, 0x0000C0, has red 192 with no green or blue.
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kRed = 0x0000C0;
constexpr COLORREF kOrange = 0x006AB8;

// Sets the interface language for one scope and puts the earlier one back on leaving it. The
// language is process-wide, so without the restore a test's choice would carry over into the tests
// run after it. Here 1 gives the English texts and 0 the Chinese ones.
class Language {
public:
    // The old value is read in the initialiser list, which runs before the body changes the
    // language, so saved_ cannot pick up the new value.
    explicit Language(std::uint8_t value) : saved_(i18n::UI_LANGUAGE.load()) { i18n::set_ui_language(value); }
    ~Language() { i18n::set_ui_language(saved_); }

private:
    std::uint8_t saved_;
};

// Fixture that calls the painter directly on a memory bitmap, with no paint message involved. A
// test changes state_, calls paint(), then reads pixels with at() or shows() and the clickable
// areas from state_->regions. Neither the pixels nor the regions follow a state change until the
// next paint().
class ChromePaint : public testing::Test {
protected:
    void SetUp() override {
        window_ = window_test::make_main_window(1100, 700);
        ASSERT_NE(window_, nullptr);
        state_ = window_test::make_state(window_);
        // Turns the line number gutter off, so the text starts without that extra column.
        state_->notes.settings.line_numbers = false;
        // All four stores share the temporary folder, so the memo tabs in the header come from the
        // files written below and not from a user's notes.
        for (auto* store : {&state_->notes.storage, &state_->notes.diary_store, &state_->notes.topics_store,
                            &state_->notes.memos_store})
            store->root = dir_.path();
        // Newest first: "今日" was written last.
        const auto now = std::filesystem::file_time_type::clock::now();
        // The ages count down with the loop: alpha is 3 hours old, Plan 2 and 今日 1. The times are
        // set explicitly because files written one right after another may get times too close
        // together to order the tabs reliably.
        int age = 3;
        for (const char* name : {"alpha", "Plan", "今日"}) {
            const std::filesystem::path file = dir_ / ("memos/" + std::string(name) + ".txt");
            testing_support::write_file(file, "x");
            std::filesystem::last_write_time(file, now - std::chrono::hours(age--));
        }
        RECT client{};
        // The drawable size is read back from the window, since the frame and caption may take
        // part of the size asked for.
        GetClientRect(window_, &client);
        w_ = client.right;
        h_ = client.bottom;
        // The bitmap must be made compatible with the screen and not with the new memory DC: a
        // fresh memory DC holds a 1 × 1 monochrome bitmap, and a bitmap made from it would have no
        // colours to compare.
        const platform::gdi::WindowDc screen(nullptr);
        dc_.reset(CreateCompatibleDC(screen.get()));
        bitmap_.reset(CreateCompatibleBitmap(screen.get(), w_, h_));
        // The DC's first bitmap is kept so that TearDown can select it again.
        old_ = SelectObject(dc_.get(), bitmap_.get());
        SetBkMode(dc_.get(), TRANSPARENT);
    }
    void TearDown() override {
        // GDI does not delete a bitmap that is still selected into a DC. Selecting the old one
        // back frees bitmap_, whose owner runs after TearDown and before that of dc_.
        SelectObject(dc_.get(), old_);
        DestroyWindow(window_);
        MSG msg;
        // Empties the thread's queue, so that messages left by this window, the quit message among
        // them, do not reach the next test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The whole client area is passed both as the target and as the last rectangle, so nothing is
    // left out as unchanged. The bitmap lives as long as the test, and a later paint goes over the
    // pixels of the one before.
    void paint() {
        const RECT client{0, 0, w_, h_};
        ui::paint::paint_main_window(
            *state_, {client, dc_.get(), &state_->view.fonts, &state_->view.measurer}, client);
    }
    // GetPixel gives CLR_INVALID for a point outside the bitmap, which equals none of the colours
    // above, so a wrong coordinate fails a comparison.
    COLORREF at(std::int32_t x, std::int32_t y) const { return GetPixel(dc_.get(), x, y); }
    // Whether any pixel of a rectangle has exactly this colour.
    bool shows(const ui::nav::RegionRect& r, COLORREF color) const {
        // Right and bottom are exclusive, as in a RECT, and the scan stops at the first match. The
        // match is exact: a blended pixel at the edge of a glyph does not count.
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x)
                if (at(x, y) == color) return true;
        return false;
    }
    // The tag is the index of the alternative held by the action variant, so reordering that
    // variant changes the numbers used throughout these tests. The pointers refer into hit_regions
    // itself and keep the painting order.
    std::vector<const HitRegion*> regions_with_tag(std::size_t tag) const {
        std::vector<const HitRegion*> found;
        for (const HitRegion& r : state_->regions.hit_regions)
            if (r.action.index() == tag) found.push_back(&r);
        return found;
    }
    // For an action that must have one region. A function that returns a value cannot use ASSERT,
    // so a wrong count is recorded and the code goes on: with two regions the first is returned,
    // with none at(0) throws, and the test fails without touching an empty vector.
    const HitRegion& only(std::size_t tag) const {
        const auto found = regions_with_tag(tag);
        EXPECT_EQ(found.size(), 1u) << tag;
        return *found.at(0);
    }
    ui::LayoutMetrics metrics() const { return ui::layout_metrics(state_->view); }
    static std::int32_t mid_y(const HitRegion& r) { return (r.rect.top + r.rect.bottom) / 2; }
    // Writes the mouse position that the painter reads. No message is sent, so the hover colour
    // appears with the next paint().
    void hover(std::int32_t x, std::int32_t y) {
        state_->input.mouse_inside = true;
        state_->input.mouse_x = x;
        state_->input.mouse_y = y;
    }

    // Declared first and so destroyed last, after the state whose stores point into this folder.
    testing_support::TempDir dir_;
    HWND window_ = nullptr;
    std::unique_ptr<app::AppState> state_;
    std::int32_t w_ = 0;
    std::int32_t h_ = 0;
    platform::gdi::UniqueDc dc_;
    platform::gdi::UniqueBitmap bitmap_;
    HGDIOBJ old_ = nullptr;
};

// Checks the order, ids, cursors and tooltips of the regions of one paint, then where they lie.
// The region and the id planted before the paint show that it starts from an empty list.
TEST_F(ChromePaint, RegionsComeInPaintingOrderWithFreshIds) {
    const Language english(1);
    editor::load_text(state_->editor, "text");
    state_->regions.hit_regions.push_back(
        {"stale", ui::nav::TopicsHeader{}, 99, {0, 0, 5, 5}, CursorKind::Arrow});
    // If the paint went on from this counter, the first region would get id 40 and not 1.
    state_->regions.next_region_id = 40;
    paint();
    // The panel's own between the header's and the toolbar's: "＋ New", the
    // "All topics" row, Today and the Diary header.
    const std::vector<std::size_t> tags = {11, 12, 2,  2,  2,  10, 9,  5,  3,  8,
                                           13, 13, 13, 13, 13, 14, 15, 16, 17, 20};
    // Stops here on a different count, because the loop below indexes both lists together. In the
    // list 11 is the settings button, 12 the search button, 2 a memo tab, 10 the new memo button,
    // 13 a heading button and 20 the splitter.
    ASSERT_EQ(state_->regions.hit_regions.size(), tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const HitRegion& r = state_->regions.hit_regions[i];
        EXPECT_EQ(r.action.index(), tags[i]) << i;
        // Ids start at 1, so the 20 regions get 1 to 20 and the counter ends at 21.
        EXPECT_EQ(r.id, i + 1);
        EXPECT_EQ(r.cursor, tags[i] == 20 ? CursorKind::SizeWestEast : CursorKind::Hand) << i;
    }
    EXPECT_EQ(state_->regions.next_region_id, tags.size() + 1);
    const auto tabs = regions_with_tag(2);
    EXPECT_EQ(std::get<ui::nav::OpenMemo>(tabs[0]->action).name, "今日");
    EXPECT_EQ(std::get<ui::nav::OpenMemo>(tabs[1]->action).name, "Plan");
    EXPECT_EQ(std::get<ui::nav::OpenMemo>(tabs[2]->action).name, "alpha");
    EXPECT_EQ(tabs[0]->tooltip, "今日");
    EXPECT_EQ(only(11).tooltip, "⚙ Settings");
    EXPECT_EQ(only(12).tooltip, "🔍 Search all documents");
    EXPECT_EQ(only(10).tooltip, "Create a memo");
    EXPECT_EQ(only(16).tooltip, "Ctrl+Shift+Enter");
    EXPECT_EQ(only(20).tooltip, "");

    // Where the regions lie: header buttons in the header, toolbar buttons in
    // the toolbar, the splitter band beside the panel.
    const ui::LayoutMetrics m = metrics();
    const std::int32_t hb = m.header_h;
    // The lower bands are measured up from the client's bottom edge: the status bar starts at st
    // and the toolbar lies directly above it, from st - toolbar_h to st.
    const std::int32_t st = h_ - m.status_h;
    for (const HitRegion& r : state_->regions.hit_regions) {
        const std::size_t tag = r.action.index();
        if (tag == 2 || tag == 10 || tag == 11 || tag == 12) {
            EXPECT_GE(r.rect.top, 0);
            EXPECT_LE(r.rect.bottom, hb);
        } else if (tag >= 13 && tag <= 17) {
            EXPECT_GE(r.rect.top, st - m.toolbar_h);
            EXPECT_LE(r.rect.bottom, st);
            // The toolbar spans the editor side of the window, so its buttons may not reach over
            // the panel or the splitter.
            EXPECT_GE(r.rect.left, m.panel_w + m.splitter_gap);
        }
    }
    EXPECT_EQ(only(20).rect.left, m.panel_w);
    EXPECT_EQ(only(20).rect.right, m.panel_w + m.splitter_gap);
    EXPECT_EQ(only(11).rect.right, w_ - m.padding);

    // A second paint starts over.
    paint();
    // Still 20 and not 40: a paint replaces the regions and does not add to them.
    EXPECT_EQ(state_->regions.hit_regions.size(), tags.size());
    EXPECT_EQ(state_->regions.hit_regions.front().id, 1u);
}

TEST_F(ChromePaint, HeaderButtonsAndTheOpenMemoTab) {
    // Setting open_doc is enough for the tab to count as open; the memo's text is not loaded.
    state_->notes.open_doc =
        storage::OpenDoc{dir_ / "memos/Plan.txt", storage::DocId::memo("Plan"), std::nullopt};
    paint();
    const ui::LayoutMetrics m = metrics();
    const HitRegion& settings = only(11);
    const HitRegion& search = only(12);
    // The band between the buttons, its bottom line, a button's border and fill.
    EXPECT_EQ(at(search.rect.right + m.padding / 2, 2), kBand);
    // Rows count from 0, so header_h - 1 is the last row of the header.
    EXPECT_EQ(at(w_ / 2, m.header_h - 1), kLine);
    EXPECT_EQ(at(settings.rect.left, mid_y(settings)), kLine);
    // The rectangle's left column is the border; three pixels further in is the fill.
    EXPECT_EQ(at(settings.rect.left + 3, mid_y(settings)), kButton);

    const auto tabs = regions_with_tag(2);
    ASSERT_EQ(tabs.size(), 3u);
    for (const HitRegion* tab : tabs) {
        const bool open = std::get<ui::nav::OpenMemo>(tab->action).name == "Plan";
        EXPECT_EQ(at(tab->rect.left, mid_y(*tab)), kTabBorder);
        EXPECT_EQ(at(tab->rect.left + 3, mid_y(*tab)), kButton);
        // The open tab carries some blue and the others none. The whole rectangle is searched, so
        // the check does not depend on where in the tab the blue is drawn.
        EXPECT_EQ(shows(tab->rect, kBlue), open) << tab->tooltip;
    }
    const HitRegion& new_memo = only(10);
    EXPECT_EQ(new_memo.rect.left, tabs.back()->rect.right + m.padding);
    EXPECT_EQ(at(new_memo.rect.left, mid_y(new_memo)), kLine);

    // Under the mouse a button turns darker; the others stay.
    hover(settings.rect.left + 3, mid_y(settings));
    paint();
    EXPECT_EQ(at(settings.rect.left + 3, mid_y(settings)), kButtonHover);
    EXPECT_EQ(at(search.rect.left + 3, mid_y(search)), kButton);
    state_->input.mouse_inside = false;
    paint();
    // The mouse position still lies on the button here. With mouse_inside false it no longer
    // counts, and the normal fill comes back.
    EXPECT_EQ(at(settings.rect.left + 3, mid_y(settings)), kButton);
}

TEST_F(ChromePaint, ToolbarBandSeparatorAndButtons) {
    paint();
    const ui::LayoutMetrics m = metrics();
    const std::int32_t st = h_ - m.status_h;
    const std::int32_t tt = st - m.toolbar_h;
    const auto headings = regions_with_tag(13);
    ASSERT_EQ(headings.size(), 5u);
    const HitRegion& italic = only(15);
    EXPECT_EQ(at(headings[0]->rect.right + 2, mid_y(*headings[0])), kBand);
    EXPECT_EQ(at(headings[0]->rect.left + 3, mid_y(*headings[0])), kButton);
    EXPECT_EQ(at(headings[0]->rect.left, mid_y(*headings[0])), kLine);
    // Read two pixels from the right edge, clear of the buttons: row tt is the toolbar's top line
    // and the band begins one row below it.
    EXPECT_EQ(at(w_ - 2, tt), kLine);
    EXPECT_EQ(at(w_ - 2, tt + 1), kBand);
    EXPECT_EQ(at(italic.rect.right + 4 + m.padding, mid_y(italic)), kLine);  // the separator
    // The separator is one pixel wide, so the next column is band again. With a padding of 10 it
    // stands 14 pixels right of the italic button, and the next button starts at 24.
    EXPECT_EQ(at(italic.rect.right + 4 + m.padding + 1, mid_y(italic)), kBand);
    EXPECT_EQ(only(16).rect.left, italic.rect.right + 4 + 2 * m.padding);
    EXPECT_EQ(only(17).rect.left, only(16).rect.right + m.padding);
    // The hint in grey somewhere right of the image button.
    const HitRegion& image = only(17);
    EXPECT_TRUE(shows({image.rect.right + m.padding, tt + 1, w_, st}, 0x808080));
}

// The two messages are checked one at a time by searching the bar for their colours; the paint
// before them shows that neither colour is there by default.
TEST_F(ChromePaint, StatusBarShowsTheErrorInRedAndTheWarningInOrange) {
    paint();
    const ui::LayoutMetrics m = metrics();
    const std::int32_t st = h_ - m.status_h;
    const ui::nav::RegionRect bar{0, st + 1, w_, h_};
    EXPECT_EQ(at(w_ - 2, st), kLine);
    EXPECT_EQ(at(w_ - 2, st + 2), kBand);
    EXPECT_FALSE(shows(bar, kRed));
    EXPECT_FALSE(shows(bar, kOrange));

    state_->errors.status_error = "Storage folder gone";
    paint();
    EXPECT_TRUE(shows(bar, kRed));
    EXPECT_FALSE(shows(bar, kOrange));
    // The error is cleared before the warning is raised, so the orange is tested without an error
    // beside it.
    state_->errors.status_error.reset();
    state_->notes.changed_outside = true;
    paint();
    EXPECT_FALSE(shows(bar, kRed));
    EXPECT_TRUE(shows(bar, kOrange));
}

TEST_F(ChromePaint, TheSplitterIsBlueWhileHoveredOrDragged) {
    paint();
    const ui::LayoutMetrics m = metrics();
    const HitRegion& splitter = only(20);
    // The splitter band starts with a line at panel_w; two pixels in lies its fill, the part that
    // changes colour.
    const std::int32_t x = m.panel_w + 2;
    const std::int32_t y = mid_y(splitter);
    EXPECT_EQ(at(m.panel_w, y), kLine);
    EXPECT_EQ(at(x, y), kBand);
    hover(x, y);
    paint();
    EXPECT_EQ(at(x, y), kBlue);
    hover(x + 40, y);  // off the band, but still dragging
    state_->mouse.splitter_drag = true;
    paint();
    EXPECT_EQ(at(x, y), kBlue);
    state_->mouse.splitter_drag = false;
    paint();
    // The mouse is still 40 pixels away, so once the drag ends nothing keeps the band blue.
    EXPECT_EQ(at(x, y), kBand);
}

TEST_F(ChromePaint, ChineseRegionsAndStatus) {
    const Language chinese(0);
    paint();
    const auto headings = regions_with_tag(13);
    ASSERT_EQ(headings.size(), 5u);
    // The list counts from 0, so index 2 is the button for level 3.
    EXPECT_EQ(headings[2]->tooltip, "插入 3 级标题（再点一次取消）");
    EXPECT_EQ(only(11).tooltip, "⚙ 设置");
    EXPECT_EQ(only(12).tooltip, "🔍 全文搜索");
    EXPECT_EQ(only(17).tooltip, "也可以直接 Ctrl+V 粘贴截图");
}

// The line and column can be found from the laid-out segments or, when given none, by counting
// through the text. Both ways must agree at each caret position, also in wrapped lines, after CRLF
// line ends, around an image line and in trailing empty lines.
TEST_F(ChromePaint, CaretLineAndColumnFromTheLayoutMatchTheCount) {
    // A narrow window wraps the long lines into several segments.
    SetWindowPos(window_, nullptr, 0, 0, 520, 400, SWP_NOZORDER | SWP_NOMOVE);
    RECT client{};
    GetClientRect(window_, &client);
    // The size is read back because the window's minimum size may hold it larger than asked. The
    // bitmap keeps its first, larger size, so the smaller paint still fits.
    w_ = client.right;
    h_ = client.bottom;
    state_->notes.settings.wrap = true;
    const std::string texts[] = {
        "",
        "a\nb",
        std::string(300, 'w') + "\n" + std::string(200, 'x'),
        "第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行第一行\r\n二\n",
        "x\n![](none.png)\ny\n\n\n",
    };
    bool wrapped = false;
    for (const std::string& text : texts) {
        editor::load_text(state_->editor, text);
        const std::uint64_t count = editor::char_count(state_->editor);
        // Goes one past the end of the text, so a caret beyond the last character must also get
        // the same answer from both.
        for (std::uint64_t p = 0; p <= count + 1; ++p) {
            state_->editor.cursor = state_->editor.anchor = p;
            state_->editor.relayout = true;
            paint();
            EXPECT_EQ(ui::paint::caret_line_column(state_->editor.text, p, state_->editor.lines),
                      ui::paint::caret_line_column(state_->editor.text, p, {}))
                << text.substr(0, 20) << " at " << p;
            for (const editor::VisualLine& line : state_->editor.lines)
                wrapped = wrapped || !line.first_segment;
        }
    }
    // Proves that the loop met wrapped lines. Without it a wider window could leave each line in
    // one segment, and the comparison would pass without testing them.
    EXPECT_TRUE(wrapped);
}

}  // namespace

namespace {

TEST_F(ChromePaint, TheCaretShowsAtOnceWhenItMovesAndOnlyWithTheFocus) {
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    SetFocus(window_);
    // The caret is drawn only in a window that has the real keyboard focus, so the test stops here
    // if the system did not grant it.
    ASSERT_EQ(GetFocus(), window_);
    state_->view.editor_focused = true;
    editor::load_text(state_->editor, "one\ntwo");
    state_->editor.cursor = state_->editor.anchor = 1;
    paint();
    const RECT first = state_->view.caret_box;
    // caret_box is where the painter put the caret; it is two pixels wide, and its left column is
    // the one read below.
    ASSERT_EQ(first.right - first.left, 2);
    const std::int32_t mid = (first.top + first.bottom) / 2;
    EXPECT_EQ(at(first.left, mid), kTabBorder);

    // The blink's off phase: the same box is not drawn.
    state_->view.caret_on = false;
    paint();
    EXPECT_EQ(at(first.left, mid), 0xFFFFFFu);

    // A caret that moved is drawn at once, whatever the blink phase.
    state_->editor.cursor = state_->editor.anchor = 6;
    paint();
    const RECT moved = state_->view.caret_box;
    EXPECT_NE(moved.top, first.top);
    // The flag was still false from the blink step, so it was the painter that noticed the move
    // and set it.
    EXPECT_TRUE(state_->view.caret_on);
    EXPECT_EQ(at(moved.left, (moved.top + moved.bottom) / 2), kTabBorder);

    // Without the focus no caret is drawn, even right after it moved.
    SetFocus(nullptr);
    // editor_focused is still true here; losing the window's own focus is enough to hide the
    // caret.
    state_->editor.cursor = state_->editor.anchor = 2;
    paint();
    const RECT unfocused = state_->view.caret_box;
    // The box is recorded even though nothing is drawn. Position 2 is on the first line again,
    // which makes mid a valid row for the next check.
    EXPECT_EQ(unfocused.top, first.top);
    EXPECT_EQ(at(unfocused.left, mid), 0xFFFFFFu);
}

}  // namespace
