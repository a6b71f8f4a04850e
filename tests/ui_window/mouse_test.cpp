// The mouse handlers on a real main window of the program's class: clicks,
// Shift-clicks and double clicks in the text, drag selection, the wheel, the
// splitter, the scrollbar thumb, the image handle, topic presses and drops,
// and the entries of the editor and image menus.
#include "ui/input/mouse/mouse.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "editor/editor_state.h"
#include "editor/fonts/font_set.h"
#include "editor/layout/layout_lines.h"
#include "i18n/texts.h"
#include "platform/clipboard/text.h"
#include "platform/dialog/boxes.h"
#include "platform/window.h"
#include "storage/storage.h"
#include "support/fixture.h"
#include "ui/main_window.h"
#include "ui/menus/context_menus.h"
#include "ui/paint/main_paint.h"
#include "ui/text_area.h"
#include "window_fixture.h"

namespace {

namespace mouse = ui::input::mouse;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The tests call the mouse handlers directly with client coordinates, while the window serves for
// its size and clipboard ownership. The state is not attached to the window, so messages the
// system sends on its own change nothing in it. The handlers work on what the last paint stored,
// which is why each test goes through load() before it points at anything.
class Mouse : public testing::Test {
protected:
    void SetUp() override {
        i18n::set_ui_language(1);
        window_ = window_test::make_main_window();
        // A fatal failure here skips the test body but still runs TearDown, which is why that
        // checks the handle with IsWindow first.
        ASSERT_NE(window_, nullptr);
        state_ = window_test::make_state(window_);
        state_->view.editor_focused = true;
        state_->notes.settings.line_numbers = false;
        // With wrapping off, the long rows of the wheel tests run past the right edge, which gives
        // the horizontal wheel something to scroll.
        state_->notes.settings.wrap = false;
        auto opened = storage::open_storage(dir_.path());
        ASSERT_TRUE(opened.ok());
        app::use_storage(state_->notes, opened.value());
    }
    void TearDown() override {
        if (IsWindow(window_)) DestroyWindow(window_);
        MSG msg;
        // Removes, without dispatching, whatever is still queued for this thread, so that no
        // leftover message, a WM_QUIT included, reaches the next test's window.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Puts the caret at a character position with nothing selected, then paints at once: at_char()
    // and the handlers need the visual lines, the text offset and the scrollbar rectangles that
    // painting brings up to date.
    void load(const std::string& text, std::uint64_t caret = 0) {
        editor::load_text(e(), text);
        e().cursor = e().anchor = caret;
        e().relayout = true;
        paint();
    }
    // Paints into a memory bitmap: stores the view size, the scrollbars and the regions.
    void paint() {
        RECT client{};
        GetClientRect(window_, &client);
        const platform::gdi::WindowDc screen(nullptr);
        platform::gdi::UniqueDc dc(CreateCompatibleDC(screen.get()));
        // The bitmap is made to match the screen DC, not the memory DC: a new memory DC holds a
        // 1×1 monochrome bitmap, and a bitmap compatible with that would be monochrome too.
        platform::gdi::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
        const HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
        ui::paint::paint_main_window(*state_, {client, dc.get(), &state_->view.fonts, &state_->view.measurer},
                                     client);
        // The bitmap is destroyed before the DC, in reverse order of declaration, and GDI does not
        // delete a bitmap that is still selected, so the old one has to go back in first.
        SelectObject(dc.get(), old);
    }
    editor::EditorState& e() { return state_->editor; }
    ui::Rect text_rect() const {
        return ui::text_rect(ui::layout_metrics(state_->view), ui::client_rect(window_));
    }
    // The client point of the boundary before character `pos`, halfway down its line.
    Point at_char(std::uint64_t pos) {
        const auto i = editor::visual_line_at(e().lines, pos);
        // The expectation does not stop the function. For a position on no line, value_or(0) falls
        // back to the first line, and the bounds-checked at() below throws if the position lies
        // outside it.
        EXPECT_TRUE(i.has_value()) << pos;
        const editor::VisualLine& line = e().lines.at(i.value_or(0));
        const ui::Rect t = text_rect();
        // line.x holds the left edge of each character relative to the text start, indexed from
        // the line's first character. Both scroll offsets are subtracted, so a point is valid only
        // until the text scrolls; compute it again after that.
        return {t.left + e().text_left - e().scroll_x + line.x.at(pos - line.start_char),
                t.top + line.y - e().scroll_y + line.height / 2};
    }
    // The release belongs to the click: a press starts a drag selection, and without the release
    // the next mouse move would go on extending it.
    void click(Point p, bool shift = false) {
        mouse::handle_left_down(*state_, p.x, p.y, shift);
        mouse::handle_left_up(*state_, p.x, p.y);
    }

    // Declared first and so destroyed last: the state, whose notes use the storage in this folder,
    // is gone before the folder is.
    testing_support::TempDir dir_;
    HWND window_ = nullptr;
    std::unique_ptr<app::AppState> state_;
};

TEST_F(Mouse, ClickPlacesTheCaretAndShiftClickExtendsTheSelection) {
    // Positions count characters, not bytes. The first line has 3 + 1 + 4 = 8 of them, so its end
    // is 8, the second line starts at 9, and 15 is the boundary right after "second".
    load("第一行 text\nsecond line");
    click(at_char(2));
    EXPECT_EQ(e().cursor, 2u);
    EXPECT_EQ(e().anchor, 2u);
    EXPECT_FALSE(state_->input.drag_selecting);
    // A Shift-click moves the cursor and leaves the anchor where the last plain click put it, so
    // the selection runs from 2 to 15 across the line break.
    click(at_char(15), true);
    EXPECT_EQ(e().anchor, 2u);
    EXPECT_EQ(e().cursor, 15u);
    click(at_char(5));
    EXPECT_EQ(e().anchor, 5u);
    EXPECT_EQ(e().cursor, 5u);
    // Far right of a line: its end; below all text: on the last line.
    const ui::Rect t = text_rect();
    click({t.right - 2, at_char(1).y});
    EXPECT_EQ(e().cursor, 8u);
    click({t.left + 3, t.bottom - 2});
    EXPECT_EQ(e().cursor, 9u);
}

TEST_F(Mouse, ClicksAndShiftClicksLayNoLineOutAgain) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " 行\n";
    load(text);
    // A marker no layout of these 200 lines could write. If it is still there, no layout ran at
    // all; 0 means one ran and found every line reusable. Both are accepted below.
    constexpr std::size_t kUntouched = 999999;
    e().layout_memory.last_relaid_lines = kUntouched;
    click(at_char(30));
    click(at_char(50), true);
    paint();
    // Shows that the clicks reached the text; otherwise the count below would hold simply because
    // nothing had happened.
    ASSERT_EQ(e().cursor, 50u);
    const std::size_t relaid = e().layout_memory.last_relaid_lines;
    EXPECT_TRUE(relaid == kUntouched || relaid == 0) << relaid << " lines";
}

TEST_F(Mouse, DoubleClickSelectsTheWordOrTheCharacterUnderThePointer) {
    // By position: "hello" is 0 to 5, "世界_9" is 6 to 10, the comma is 10, the space after it 11,
    // "ok" 12 to 14 and the last space 14. Chinese characters, the underscore and digits thus join
    // into one word.
    load("hello 世界_9, ok ");
    const struct {
        std::uint64_t at, anchor, cursor;
    } cases[] = {
        {2, 0, 5},    {7, 6, 10}, {10, 6, 10},  // right after a word: that word
        {11, 11, 12},                           // on a space after punctuation: that space
        {15, 15, 15},                           // after the last character, a space: nothing
    };
    for (const auto& c : cases) {
        const Point p = at_char(c.at);
        // This is the order in which Windows reports a double click: press, release, double click
        // in place of the second press, release. The handler therefore meets a caret the first
        // click has already placed.
        mouse::handle_left_down(*state_, p.x, p.y, false);
        mouse::handle_left_up(*state_, p.x, p.y);
        mouse::handle_double_click(*state_, p.x, p.y);
        mouse::handle_left_up(*state_, p.x, p.y);
        EXPECT_EQ(e().anchor, c.anchor) << c.at;
        EXPECT_EQ(e().cursor, c.cursor) << c.at;
    }
    // Outside the text nothing changes.
    mouse::handle_double_click(*state_, 2, 200);
    EXPECT_EQ(e().anchor, 15u);
}

TEST_F(Mouse, DraggingSelectsAndScrollsPastTheEdge) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "row " + std::to_string(i) + "\n";
    load(text);
    const Point start = at_char(2);
    mouse::handle_left_down(*state_, start.x, start.y, false);
    EXPECT_TRUE(state_->input.drag_selecting);
    // Timer 1 runs at the drag pace, so resting past the edge keeps scrolling.
    EXPECT_TRUE(state_->timers.autosave_timer_on);
    // Rows 0 to 9 take 6 characters each with their line break, so row 5 starts at 30 and this
    // point is the boundary at 32.
    const Point inside = at_char(5 * 6 + 2);
    mouse::handle_mouse_move(*state_, inside.x, inside.y);
    EXPECT_EQ(e().anchor, 2u);
    EXPECT_EQ(e().cursor, 32u);
    const ui::Rect t = text_rect();
    mouse::handle_mouse_move(*state_, t.left + 20, t.bottom + 30);
    EXPECT_GT(e().scroll_y, 0);
    const std::int32_t scrolled = e().scroll_y;
    // The pointer moves by a single pixel, yet the text scrolls on: being past the edge is what
    // scrolls, not the distance moved.
    mouse::handle_mouse_move(*state_, t.left + 20, t.bottom + 31);
    EXPECT_GT(e().scroll_y, scrolled);
    EXPECT_GT(e().cursor, 32u);
    mouse::handle_left_up(*state_, t.left + 20, t.bottom + 31);
    EXPECT_FALSE(state_->input.drag_selecting);
    EXPECT_FALSE(state_->timers.autosave_timer_on);
    EXPECT_EQ(e().anchor, 2u);
    // Moving after the release selects nothing more.
    const std::uint64_t cursor = e().cursor;
    mouse::handle_mouse_move(*state_, inside.x, inside.y);
    EXPECT_EQ(e().cursor, cursor);
}

TEST_F(Mouse, TheWheelScrollsTheTextOrThePanelLists) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "row " + std::to_string(i) + " " + std::string(200, 'w') + "\n";
    load(text);
    const ui::Rect t = text_rect();
    const std::int32_t lh = state_->view.fonts.line_height;
    // One notch of 120 scrolls three lines, so a delta of 40 is one line. Negative deltas move
    // towards the end: -120 gives 3 lines, +40 takes it back to 2, and -40 brings it to 3 again.
    mouse::handle_wheel(*state_, t.left + 10, t.top + 10, -120, false);
    EXPECT_EQ(e().scroll_y, 3 * lh);
    mouse::handle_wheel(*state_, t.left + 10, t.top + 10, 40, false);
    EXPECT_EQ(e().scroll_y, 2 * lh);
    mouse::handle_wheel(*state_, t.left + 10, 5, -40, false);  // over the header
    EXPECT_EQ(e().scroll_y, 3 * lh);
    mouse::handle_wheel(*state_, t.left + 10, t.top + 10, 12000, false);
    EXPECT_EQ(e().scroll_y, 0);
    // Sideways, the text moves by half the delta in pixels, rounded towards zero: 101 / 2 gives
    // 50. The vertical offset must not change with it.
    mouse::handle_wheel(*state_, t.left + 10, t.top + 10, -101, true);
    EXPECT_EQ(e().scroll_x, 50);
    EXPECT_EQ(e().scroll_y, 0);

    const ui::LayoutMetrics m = ui::layout_metrics(state_->view);
    const ui::Rect c = ui::client_rect(window_);
    mouse::handle_wheel(*state_, 10, m.header_h + 5, -120, false);
    // The panel lists move by twice the delta in pixels, so 120 gives 240 and the 60 further down
    // adds 120.
    EXPECT_EQ(state_->nav_panel.topics_scroll, 240);
    EXPECT_EQ(e().scroll_y, 0);
    // The lowest six rows scroll the diary list only while it is shown and expanded.
    const std::int32_t low = c.bottom - m.status_h - 6 * m.row_h + 1;
    mouse::handle_wheel(*state_, 10, low, -60, false);
    EXPECT_EQ(state_->nav_panel.topics_scroll, 360);
    state_->notes.settings.diary_visible = true;
    state_->nav_panel.diary_expanded = true;
    mouse::handle_wheel(*state_, 10, low, -60, false);
    EXPECT_EQ(state_->nav_panel.diary_scroll, 120);
    // One pixel higher is the boundary itself, which still belongs to the topics even with the
    // diary list expanded. 360 - 2 * 600 would be negative and is held at 0.
    mouse::handle_wheel(*state_, 10, low - 1, 600, false);
    EXPECT_EQ(state_->nav_panel.topics_scroll, 0);
}

TEST_F(Mouse, TheSplitterDragSetsThePanelWidthWithinItsBounds) {
    load("text");
    const ui::LayoutMetrics m = ui::layout_metrics(state_->view);
    const std::int32_t y = m.header_h + 50;
    // Pressing one pixel right of the panel's edge grabs the splitter. The width then becomes the
    // pointer's x itself, not a distance from the grab point, so x = 300 gives exactly 300.
    mouse::handle_left_down(*state_, m.panel_w + 1, y, false);
    mouse::handle_mouse_move(*state_, 300, y);
    EXPECT_EQ(state_->view.panel_width, 300);
    mouse::handle_mouse_move(*state_, 900, y);
    EXPECT_EQ(state_->view.panel_width, 360);
    mouse::handle_mouse_move(*state_, 20, y);
    EXPECT_EQ(state_->view.panel_width, 160);
    mouse::handle_left_up(*state_, 20, y);
    // After the release a move is only a hover, so the width stays at the lower bound of 160 that
    // the drag ended on.
    mouse::handle_mouse_move(*state_, 250, y);
    EXPECT_EQ(state_->view.panel_width, 160);
}

TEST_F(Mouse, TheThumbFollowsThePointerAndAPressOnTheTrackJumps) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\n";
    load(text);
    const RECT track = state_->view.v_track;
    const RECT thumb = state_->view.v_thumb;
    ASSERT_GT(thumb.bottom, thumb.top);
    const std::int32_t x = (track.left + track.right) / 2;
    // The pixels the thumb can travel. One pixel of thumb movement stands for scrollable / range
    // pixels of text, and multiplying before dividing, as the expectations do, keeps the integer
    // rounding to the last step.
    const std::int32_t range = (track.bottom - track.top) - (thumb.bottom - thumb.top);
    const std::int32_t scrollable = e().content_height - (track.bottom - track.top);
    // Grabbed 3 pixels below its top, the thumb keeps that distance to the pointer. Moving 40
    // pixels therefore moves it by 40 and does not first jump its top to the pointer.
    mouse::handle_left_down(*state_, x, thumb.top + 3, false);
    mouse::handle_mouse_move(*state_, x, thumb.top + 3 + 40);
    EXPECT_EQ(e().scroll_y, 40 * scrollable / range);
    mouse::handle_mouse_move(*state_, x, track.bottom + 500);
    EXPECT_EQ(e().scroll_y, e().content_height - e().view_height);
    mouse::handle_left_up(*state_, x, track.bottom + 500);
    paint();

    // A press below the thumb centres it on the pointer at once.
    e().scroll_y = 0;
    // Setting scroll_y directly leaves the stored thumb rectangle where it was; painting again
    // moves it to the top, so that the press below lands on the track and not on the thumb.
    paint();
    const std::int32_t half = (state_->view.v_thumb.bottom - state_->view.v_thumb.top) / 2;
    // Half a thumb is added because the press centres the thumb. With a range of 400 and a thumb
    // of 40, the press is 220 below the track's top, and the thumb's top ends at 200, half of its
    // travel.
    const std::int32_t y = track.top + range / 2 + half;
    mouse::handle_left_down(*state_, x, y, false);
    EXPECT_EQ(e().scroll_y, (range / 2) * scrollable / range);
    mouse::handle_left_up(*state_, x, y);
    mouse::handle_mouse_move(*state_, x, track.top);
    EXPECT_EQ(e().scroll_y, (range / 2) * scrollable / range);
}

TEST_F(Mouse, DraggingAnImageHandleRewritesItsSizeAsOneUndoStep) {
    load("before\n![图](nowhere.png){200,100}\nafter", 3);
    // Points into the laid-out lines, which a later paint may rebuild. It is used just to compute
    // the corner coordinates below, before anything else is painted.
    const editor::VisualLine* line = nullptr;
    for (const auto& l : e().lines)
        if (l.image) line = &l;
    ASSERT_NE(line, nullptr);
    const ui::Rect t = text_rect();
    // The gap above an image is half the line height, but 4 when that half is below 5: a line
    // height of 20 gives 10, one of 9 gives 4.
    const std::int32_t pad = e().laid_line_height / 2 >= 5 ? e().laid_line_height / 2 : 4;
    const std::int32_t right = t.left + e().text_left + line->image->display_width;
    const std::int32_t bottom = t.top + line->y + pad + line->image->display_height;
    // The count is taken before the first press, so the check after the drag also covers the press
    // without movement: together they may add one entry.
    const std::size_t undo_before = e().undo_stack.size();

    // A press and release without moving changes nothing.
    mouse::handle_left_down(*state_, right - 3, bottom - 3, false);
    EXPECT_TRUE(state_->input.resize_drag.active);
    mouse::handle_left_up(*state_, right - 3, bottom - 3);
    EXPECT_EQ(e().text, "before\n![图](nowhere.png){200,100}\nafter");

    mouse::handle_left_down(*state_, right - 3, bottom - 3, false);
    // From right - 3 to right + 97 is 100 pixels, so the width grows from 200 to 300. The height
    // follows the 2:1 ratio to 150 and ignores the 43 pixels the pointer moved down.
    mouse::handle_mouse_move(*state_, right + 97, bottom + 40);
    ASSERT_TRUE(e().resize_preview);
    EXPECT_FLOAT_EQ(e().resize_preview->width, 300);
    EXPECT_FLOAT_EQ(e().resize_preview->height, 150);
    mouse::handle_left_up(*state_, right + 97, bottom + 40);
    EXPECT_FALSE(state_->input.resize_drag.active);
    EXPECT_FALSE(e().resize_preview);
    EXPECT_EQ(e().text, "before\n![图](nowhere.png){300,150}\nafter");
    EXPECT_EQ(e().undo_stack.size(), undo_before + 1);
    EXPECT_EQ(e().cursor, 3u);
    // Never narrower than 32; a caret after the line stays on its character.
    paint();
    // The caret stands two characters before the end. Changing {300,150} to {32,32} removes two
    // characters ahead of it, so its position must drop by two to stay in front of the same
    // letter.
    e().cursor = e().anchor = editor::char_count(e()) - 2;
    // The handle has moved with the new size: the right edge is now at 300 and the bottom 50
    // pixels lower, and the press is again 3 pixels inside both.
    mouse::handle_left_down(*state_, t.left + e().text_left + 297, bottom + 47, false);
    mouse::handle_mouse_move(*state_, 0, bottom);
    mouse::handle_left_up(*state_, 0, bottom);
    // The minimum holds for each side by itself: the ratio would make the height 16, and it is
    // raised to 32 as well.
    EXPECT_EQ(e().text, "before\n![图](nowhere.png){32,32}\nafter");
    EXPECT_EQ(e().cursor, editor::char_count(e()) - 2);
}

TEST_F(Mouse, HoverTracksRegionsAndImagesAndLeavingClearsIt) {
    load("![](nowhere.png){120,80}\ntext");
    const ui::Rect t = text_rect();
    const std::int32_t pad = e().laid_line_height / 2 >= 5 ? e().laid_line_height / 2 : 4;
    mouse::handle_mouse_move(*state_, t.left + e().text_left + 10, t.top + pad + 10);
    // The hint exists in Chinese only and shows in the English interface too.
    EXPECT_EQ(state_->regions.hover_tip, "右键删除 · 拖右下角调整尺寸");
    EXPECT_TRUE(state_->input.mouse_inside);

    // Added by hand after the paint and not painted again, since painting stores the regions anew
    // and would drop this one.
    state_->regions.hit_regions.push_back(
        {"tip", ui::nav::NewMemo{}, 77, {2, 2, 40, 20}, ui::nav::CursorKind::Hand});
    mouse::handle_mouse_move(*state_, 10, 10);
    EXPECT_TRUE(state_->regions.hover_on);
    EXPECT_EQ(state_->regions.hovered_id, 77u);
    EXPECT_EQ(state_->regions.hover_tip, "tip");
    mouse::handle_mouse_move(*state_, 600, 10);
    EXPECT_FALSE(state_->regions.hover_on);
    mouse::handle_mouse_leave(*state_);
    EXPECT_FALSE(state_->input.mouse_inside);
    EXPECT_FALSE(state_->regions.hover_tip);
}

// The region of the topic row with that path, as the last paint pushed it.
std::optional<ui::nav::RegionRect> topic_row(const app::AppState& state, const storage::TopicPath& path) {
    // Matches by the action a region carries, not by its label. Rectangles belong to one paint, so
    // look a row up again after anything that changes the panel.
    for (const auto& r : state.regions.hit_regions)
        if (const auto* t = std::get_if<ui::nav::OpenTopic>(&r.action); t && t->path == path) return r.rect;
    return std::nullopt;
}

TEST_F(Mouse, ATopicPressOpensOnReleaseUnlessItBecameADrag) {
    // The files are written behind the storage's back, before load(), whose paint is what makes
    // their rows appear.
    testing_support::write_file(dir_ / "topics/A.txt", "a");
    testing_support::write_file(dir_ / "topics/B.txt", "b");
    load("");
    auto a = topic_row(*state_, {"A"});
    ASSERT_TRUE(a) << "the panel shows the topic rows";
    const std::int32_t y = (a->top + a->bottom) / 2;
    const std::int32_t x = a->left + 5;

    // Within the threshold the release opens the topic, wherever it happens.
    mouse::handle_left_down(*state_, x, y, false);
    EXPECT_FALSE(state_->notes.open_doc);
    // Three pixels each way still count as a click, so no topic is marked as dragged; the 30
    // pixels used further down are past the threshold.
    mouse::handle_mouse_move(*state_, x + 3, y + 3);
    EXPECT_FALSE(state_->nav_panel.dragged_topic);
    mouse::handle_left_up(*state_, 600, 600);
    ASSERT_TRUE(state_->notes.open_doc);
    EXPECT_EQ(state_->notes.open_doc->id, storage::DocId::topic({"A"}));
    EXPECT_EQ(e().text, "a");

    // Past the threshold it is a drag: dropped on nothing, nothing happens.
    paint();
    a = topic_row(*state_, {"A"});
    ASSERT_TRUE(a);
    mouse::handle_left_down(*state_, x, y, false);
    mouse::handle_mouse_move(*state_, x + 30, y);
    EXPECT_EQ(state_->nav_panel.dragged_topic, (storage::TopicPath{"A"}));
    mouse::handle_left_up(*state_, 900, 650);
    EXPECT_FALSE(state_->nav_panel.dragged_topic);
    // The press had also stored a click to carry out on release. The drag must discard it, or the
    // drop would open the topic as well.
    EXPECT_FALSE(state_->mouse.pending_click);
    EXPECT_TRUE(testing_support::exists(dir_ / "topics/A.txt"));

    // Dropped on B: the open topic moves under it and stays open.
    paint();
    const auto b = topic_row(*state_, {"B"});
    ASSERT_TRUE(b);
    mouse::handle_left_down(*state_, x, y, false);
    mouse::handle_mouse_move(*state_, x, (b->top + b->bottom) / 2);
    mouse::handle_left_up(*state_, b->left + 5, (b->top + b->bottom) / 2);
    // Subtopics live in a folder named after their parent, beside the parent's text file. The open
    // note's id has to follow the move, or it would go on naming a path that no longer exists.
    EXPECT_TRUE(testing_support::exists(dir_ / "topics/B/A.txt"));
    ASSERT_TRUE(state_->notes.open_doc);
    EXPECT_EQ(state_->notes.open_doc->id, storage::DocId::topic({"B", "A"}));

    // Dropped on "All topics": back to the top level.
    paint();
    const auto moved = topic_row(*state_, {"B", "A"});
    ASSERT_TRUE(moved);
    std::optional<ui::nav::RegionRect> root;
    for (const auto& r : state_->regions.hit_regions)
        if (std::holds_alternative<ui::nav::ToggleTopicsRoot>(r.action)) root = r.rect;
    ASSERT_TRUE(root);
    const std::int32_t my = (moved->top + moved->bottom) / 2;
    mouse::handle_left_down(*state_, moved->left + 5, my, false);
    // The drag must pass the threshold before the release, and the drop target is the region under
    // the release point, here the heading's row.
    mouse::handle_mouse_move(*state_, moved->left + 5, root->top + 2);
    mouse::handle_left_up(*state_, root->left + 20, root->top + 2);
    EXPECT_TRUE(testing_support::exists(dir_ / "topics/A.txt"));
    EXPECT_FALSE(testing_support::exists(dir_ / "topics/B/A.txt"));
    EXPECT_EQ(state_->notes.open_doc->id, storage::DocId::topic({"A"}));
}

TEST_F(Mouse, EditorMenuEntriesAndTheImageDelete) {
    ASSERT_TRUE(platform::clipboard::set_clipboard_text(window_, "kept"));
    // Position 5 is between the two characters of the middle line, so the cut without a selection
    // has to find the line's bounds itself. It leaves the clipboard alone.
    load("one\n两行\nthree", 5);
    using ui::menus::EditorCommand;
    ui::menus::run_editor_command(*state_, EditorCommand::Copy);  // no selection: nothing
    EXPECT_EQ(platform::clipboard::get_clipboard_text(window_), "kept");
    ui::menus::run_editor_command(*state_, EditorCommand::Cut);  // no selection: the caret's line
    EXPECT_EQ(e().text, "one\nthree");
    EXPECT_EQ(platform::clipboard::get_clipboard_text(window_), "kept");
    ui::menus::run_editor_command(*state_, EditorCommand::SelectAll);
    EXPECT_EQ(e().cursor, 0u);
    // Select all puts the anchor at the end, 3 + 1 + 5 = 9, and the cursor at the start.
    EXPECT_EQ(e().anchor, 9u);
    ui::menus::run_editor_command(*state_, EditorCommand::Cut);
    EXPECT_EQ(e().text, "");
    EXPECT_EQ(platform::clipboard::get_clipboard_text(window_), "one\nthree");
    ui::menus::run_editor_command(*state_, EditorCommand::Undo);
    EXPECT_EQ(e().text, "one\nthree");
    ui::menus::run_editor_command(*state_, EditorCommand::Redo);
    EXPECT_EQ(e().text, "");
    ui::menus::run_editor_command(*state_, EditorCommand::Paste);
    EXPECT_EQ(e().text, "one\nthree");
    EXPECT_TRUE(state_->view.editor_focused);

    load("a\n![](x.png)\nb", 12);  // loading folds blank runs after images: type them
    // Position 12 is the end of the image line (2 for "a" and its break, 10 for the image), so
    // this leaves two blank lines between the image and "b".
    editor::insert_text(e(), "\n\n");
    ASSERT_EQ(e().text, "a\n![](x.png)\n\n\nb");
    ui::menus::delete_image_line(*state_, 2);
    // The image line goes together with one of the two blank lines after it, and a single undo
    // brings both back.
    EXPECT_EQ(e().text, "a\n\nb");
    EXPECT_EQ(e().cursor, 2u);
    ui::menus::run_editor_command(*state_, EditorCommand::Undo);
    EXPECT_EQ(e().text, "a\n![](x.png)\n\n\nb");
}

// The messages themselves, as the window procedure gets them: positions in
// signed words, the wheel's in screen pixels with Shift in its key flags.
TEST_F(Mouse, TheWindowProcedureDecodesTheMouseMessages) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "word" + std::to_string(i) + " " + std::string(150, 'x') + "\n";
    load(text);
    const auto at = [](std::int32_t x, std::int32_t y) {
        // Packs each coordinate into 16 bits as Windows does. -30 becomes 0xFFE2, which reads as
        // 65506 unless the window procedure takes the word as signed.
        return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
    };
    const Point p = at_char(2);
    // Without an attached state every message is ignored.
    SendMessageW(window_, WM_LBUTTONDBLCLK, 0, at(p.x, p.y));
    EXPECT_EQ(e().anchor, e().cursor);

    // The window gets a plain pointer and the fixture keeps ownership. SendMessageW returns after
    // the message has been handled, so the state can be checked right after each call.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
    SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, at(p.x, p.y));
    SendMessageW(window_, WM_LBUTTONUP, 0, at(p.x, p.y));
    EXPECT_EQ(e().cursor, 2u);
    SendMessageW(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, at(p.x, p.y));
    SendMessageW(window_, WM_LBUTTONUP, 0, at(p.x, p.y));
    EXPECT_EQ(e().anchor, 0u);
    EXPECT_EQ(e().cursor, 5u);

    POINT screen{p.x, p.y};
    // Wheel messages carry screen coordinates, unlike the button and move messages, which carry
    // client ones.
    ClientToScreen(window_, &screen);
    const auto wheel = [&](std::int16_t delta, WORD keys) {
        SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)),
                     at(screen.x, screen.y));
    };
    wheel(-120, 0);
    EXPECT_EQ(e().scroll_y, 3 * state_->view.fonts.line_height);
    wheel(-80, MK_SHIFT);
    EXPECT_EQ(e().scroll_x, 40);

    // A drag selection captured past the top-left corner: negative coordinates.
    e().scroll_x = e().scroll_y = 0;
    SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, at(p.x, p.y));
    SendMessageW(window_, WM_MOUSEMOVE, MK_LBUTTON, at(-30, -30));
    EXPECT_EQ(state_->input.mouse_x, -30);
    EXPECT_EQ(state_->input.mouse_y, -30);
    SendMessageW(window_, WM_LBUTTONUP, 0, at(-30, -30));
    EXPECT_EQ(e().anchor, 2u);
    EXPECT_LT(e().cursor, 2u);
    SendMessageW(window_, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(state_->input.mouse_inside);
    // Detached before TearDown destroys the window, so the messages of its destruction find no
    // state, as in the other tests.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

}  // namespace
