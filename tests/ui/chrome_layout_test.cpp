// The header, toolbar and status bar rules with a measurer that gives every
// character 10 pixels, at DPI 96 with line heights 20 and 16.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "ui/layout.h"
#include "ui/paint/header_layout.h"
#include "ui/paint/status_items.h"
#include "ui/toolbar/toolbar_layout.h"

namespace {

using ui::Rect;

// Counts code points rather than bytes, so "🔍", four bytes long, is 10 wide and the expected
// rectangles can be worked out by hand.
std::int32_t ten_per_char(std::string_view text) {
    return static_cast<std::int32_t>(base::utf8::length(text) * 10);
}

// Sets the program-wide interface language for one scope and puts the earlier one back at its end,
// also when an ASSERT leaves the test early. It has to be a named local: an unnamed temporary
// would restore the language at the end of its own statement. Here 0 gives Chinese texts and 1
// English ones.
class Language {
public:
    explicit Language(std::uint8_t value) : saved_(i18n::UI_LANGUAGE.load()) { i18n::set_ui_language(value); }
    ~Language() { i18n::set_ui_language(saved_); }

private:
    std::uint8_t saved_;
};

// With these inputs the header is 34 high, the status bar 24, the toolbar 34 and the padding 8;
// panel width 0 selects the default of 220, followed by a 4-pixel splitter. The rectangles below
// are sums of these numbers.
const ui::LayoutMetrics kM = ui::layout_metrics(96, 20, 16, 0);

std::vector<std::string> labels(const std::vector<ui::paint::HeaderItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.label);
    return out;
}

TEST(HeaderLayout, ButtonsFromTheRightThenTabsAndTheNewMemoButton) {
    const Language english(1);
    const std::vector<std::string> memos = {"alpha", "备忘"};
    const std::string open = "备忘";
    // Widths are 10 per character plus 2 × 8. Settings has 10 characters, so it starts at 792 −
    // 116 = 676, and the search button ends 8 before it. The tabs run from 8 the other way:
    // "alpha" takes 66 and ends at 74, and the next begins at 82.
    const auto items = ui::paint::header_layout(kM, {0, 0, 800, 600}, memos, &open, ten_per_char);
    ASSERT_EQ(items.size(), 5u);
    // Button height max(20 + 4, 34 - 2 × 8), centred in the 34-pixel header.
    EXPECT_EQ(items[0].rect, (Rect{676, 5, 792, 29}));
    EXPECT_EQ(items[0].label, "⚙ Settings");
    EXPECT_EQ(items[0].tooltip, "⚙ Settings");
    // The index is the action's position among the alternatives of its variant, so reordering them
    // changes the numbers expected here.
    EXPECT_EQ(items[0].action.index(), 11u);
    EXPECT_EQ(items[1].rect, (Rect{642, 5, 668, 29}));
    EXPECT_EQ(items[1].label, "🔍");
    EXPECT_EQ(items[1].tooltip, "🔍 Search all documents");
    EXPECT_EQ(items[1].action.index(), 12u);
    EXPECT_EQ(items[2].rect, (Rect{8, 5, 74, 29}));
    EXPECT_EQ(items[2].kind, ui::paint::HeaderItemKind::MemoTab);
    EXPECT_EQ(std::get<ui::nav::OpenMemo>(items[2].action).name, "alpha");
    EXPECT_EQ(items[2].tooltip, "alpha");
    EXPECT_FALSE(items[2].open_memo);
    EXPECT_EQ(items[3].rect, (Rect{82, 5, 118, 29}));
    EXPECT_TRUE(items[3].open_memo);
    EXPECT_EQ(items[4].rect, (Rect{126, 5, 242, 29}));
    EXPECT_EQ(items[4].label, "＋ New memo");
    EXPECT_EQ(items[4].tooltip, "Create a memo");
    EXPECT_EQ(items[4].action.index(), 10u);
}

// The limit of 510 is the search button's left edge, 642, less the 116 of the New-memo button and
// two paddings. Tabs after the first misfit are not tried: in the first case "d" would end at 476
// + 26 = 502 and fit, yet it stays out because "third" did not.
TEST(HeaderLayout, TabsStopAtTheFirstMemoThatDoesNotFit) {
    const Language english(1);
    // At 800 pixels the tabs may reach 510: the limit left of the search button less the New-memo width.
    struct Case {
        std::int32_t right;
        std::vector<std::string> memos;
        std::vector<std::string> shown;
    } cases[] = {
        // 8 + 166 + 8 + 286 = 468; "third" would end at 542.
        {800,
         {std::string(15, 'a'), std::string(27, 'b'), "third", "d"},
         {"⚙ Settings", "🔍", std::string(15, 'a'), std::string(27, 'b'), "＋ New memo"}},
        // At 794 the limit is 504, where a tab of 48 characters ends: it is shown; one pixel less and it is
        // not.
        {794, {std::string(48, 'x')}, {"⚙ Settings", "🔍", std::string(48, 'x'), "＋ New memo"}},
        {793, {std::string(48, 'x'), "y"}, {"⚙ Settings", "🔍", "＋ New memo"}},
        // No room for any tab: the limit falls back to the padding, the New-memo button still fits.
        {200, {"m"}, {"⚙ Settings", "🔍", "＋ New memo"}},
        // 8 + 116 passes 120 − 8: no New-memo button either.
        {120, {"m"}, {"⚙ Settings", "🔍"}},
        {124, {}, {"⚙ Settings", "🔍"}},
        {132, {}, {"⚙ Settings", "🔍", "＋ New memo"}},
    };
    // The New-memo button is measured against the client's right edge less the padding, and
    // touching that bound counts as fitting: its end at 124 passes 124 − 8 = 116 but equals 132 −
    // 8.
    for (const auto& c : cases) {
        const auto items = ui::paint::header_layout(kM, {0, 0, c.right, 600}, c.memos, nullptr, ten_per_char);
        EXPECT_EQ(labels(items), c.shown) << c.right << " " << c.memos.size();
    }
    // The New-memo button follows the last tab shown.
    const std::vector<std::string> memos = {std::string(15, 'a'), std::string(27, 'b'), "third"};
    // "third" is not shown, so the item before the last is the tab of 27 characters.
    const auto items = ui::paint::header_layout(kM, {0, 0, 800, 600}, memos, nullptr, ten_per_char);
    EXPECT_EQ(items.back().rect.left, items[items.size() - 2].rect.right + kM.padding);
}

// Names are compared whole, with case and trailing space counting. No language is set because the
// checks read counts and flags, not labels, and the three tabs end at 202, within the limit for
// English and Chinese buttons alike.
TEST(HeaderLayout, OnlyTheMemoWithExactlyTheOpenNameIsMarked) {
    const std::vector<std::string> memos = {"Plan", "plan", "Plan "};
    const std::string open = "plan";
    const auto items = ui::paint::header_layout(kM, {0, 0, 800, 600}, memos, &open, ten_per_char);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_FALSE(items[2].open_memo);
    EXPECT_TRUE(items[3].open_memo);
    EXPECT_FALSE(items[4].open_memo);
    for (const auto& item : ui::paint::header_layout(kM, {0, 0, 800, 600}, memos, nullptr, ten_per_char))
        EXPECT_FALSE(item.open_memo);
}

TEST(HeaderLayout, ChineseLabels) {
    const Language chinese(0);
    const auto items = ui::paint::header_layout(kM, {0, 0, 800, 600}, {}, nullptr, ten_per_char);
    EXPECT_EQ(labels(items), (std::vector<std::string>{"⚙ 设置", "🔍", "＋新建备忘"}));
    EXPECT_EQ(items[1].tooltip, "🔍 全文搜索");
    EXPECT_EQ(items[2].tooltip, "新建备忘录");
    // "⚙ 设置" is 4 characters: 40 + 2 × 8.
    EXPECT_EQ(items[0].rect, (Rect{736, 5, 792, 29}));
}

TEST(ToolbarLayout, ButtonsSeparatorAndTwoHintLines) {
    const Language english(1);
    // The band sits on the status bar, from 600 − 24 − 34 = 542 to 576, and starts right of panel
    // and splitter at 220 + 4. Buttons are inset by 4 above and below; neighbours in a group are 4
    // apart, while the step from H5 to B is 12.
    const ui::toolbar::ToolbarLayout t = ui::toolbar::toolbar_layout(kM, {0, 0, 1000, 600}, ten_per_char);
    EXPECT_EQ(t.band, (Rect{224, 542, 1000, 576}));
    ASSERT_EQ(t.buttons.size(), 9u);
    struct Want {
        Rect rect;
        std::string label;
        std::string tooltip;
        // Position of the action in its variant. The five heading buttons share 13, so their level
        // is checked separately after the loop.
        std::size_t tag;
    } want[] = {
        {{232, 546, 268, 572}, "H1", "Insert heading 1 (click again to remove it)", 13},
        {{272, 546, 308, 572}, "H2", "Insert heading 2 (click again to remove it)", 13},
        {{312, 546, 348, 572}, "H3", "Insert heading 3 (click again to remove it)", 13},
        {{352, 546, 388, 572}, "H4", "Insert heading 4 (click again to remove it)", 13},
        {{392, 546, 428, 572}, "H5", "Insert heading 5 (click again to remove it)", 13},
        // 26 pixels of label and padding are raised to the 34-pixel minimum.
        {{440, 546, 474, 572}, "B", "Bold the selection (Ctrl+B); click again to remove it", 14},
        {{478, 546, 512, 572}, "I", "Italicise the selection (Ctrl+I); click again to remove it", 15},
        {{532, 546, 638, 572}, "⏱ Divider", "Ctrl+Shift+Enter", 16},
        {{646, 546, 732, 572}, "🖼 Image", "You can also press Ctrl+V to paste a screenshot", 17},
    };
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(t.buttons[i].rect, want[i].rect) << i;
        EXPECT_EQ(t.buttons[i].label, want[i].label);
        EXPECT_EQ(t.buttons[i].tooltip, want[i].tooltip);
        EXPECT_EQ(t.buttons[i].action.index(), want[i].tag);
    }
    for (std::uint64_t level = 1; level <= 5; ++level)
        EXPECT_EQ(std::get<ui::nav::ToggleHeading>(t.buttons[level - 1].action).level, level);
    EXPECT_EQ(t.separator, (Rect{524, 546, 525, 572}));
    ASSERT_EQ(t.hint.size(), 2u);
    EXPECT_EQ(t.hint[0].text, "Ctrl+D dup · Ctrl+X del · Ctrl+↑↓ move · Ctrl+F find");
    // The hint starts two paddings after Image, at 732 + 16 = 748, and its lines halve the
    // 34-pixel band. They are not cut to fit: this one has 52 characters, 520 pixels, in a space
    // of 244.
    EXPECT_EQ(t.hint[0].rect, (Rect{748, 542, 992, 559}));
    EXPECT_EQ(t.hint[1].text, "Ctrl+R replace · Ctrl+Z undo · Ctrl+Y redo · Ctrl+S save");
    EXPECT_EQ(t.hint[1].rect, (Rect{748, 559, 992, 576}));
    EXPECT_FALSE(t.hint[0].right_aligned);
    EXPECT_FALSE(t.hint[1].right_aligned);
}

// Room is right less left: equal to the text's width it gives one line, a pixel less gives two,
// and zero or negative gives none. Even a single pixel of room gives two lines.
TEST(ToolbarLayout, HintOnOneLineWhenItFitsAndNoneWithoutRoom) {
    const Language english(1);
    const auto one_per_char = [](std::string_view text) {
        return static_cast<std::int32_t>(base::utf8::length(text));
    };
    const std::string hint(i18n::text(i18n::TextId::ShortcutHints));
    const auto width = static_cast<std::int32_t>(base::utf8::length(hint));
    struct Case {
        std::int32_t left, right;
        std::size_t lines;
    } cases[] = {
        {0, width, 1}, {0, width - 1, 2}, {100, 100, 0}, {100, 99, 0}, {100, 101, 2},
    };
    for (const auto& c : cases) {
        const auto lines = ui::toolbar::hint_lines(hint, c.left, c.right, 10, 44, 34, one_per_char);
        ASSERT_EQ(lines.size(), c.lines) << c.left << " " << c.right;
        if (c.lines == 1) {
            EXPECT_TRUE(lines[0].right_aligned);
            EXPECT_EQ(lines[0].rect, (Rect{c.left, 10, c.right, 44}));
            EXPECT_EQ(lines[0].text, hint);
        }
    }
    // A toolbar so narrow that the hint's left edge passes the right padding.
    const auto narrow = ui::toolbar::toolbar_layout(kM, {0, 0, 700, 600}, ten_per_char);
    // The buttons are placed from the left and do not shrink, so the hint would start at 748,
    // beyond 700 − 8 = 692.
    EXPECT_TRUE(narrow.hint.empty());
    // An odd number of items puts the extra one on the first line.
    const auto odd = ui::toolbar::hint_lines("a · b · c", 0, 5, 0, 34, 34, ten_per_char);
    // The text measures 90 pixels against 5 of room, so it splits, and the " · " at the split is
    // dropped.
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0].text, "a · b");
    EXPECT_EQ(odd[1].text, "c");
}

TEST(ToolbarLayout, ChineseLabelsAndScaledMinimumWidth) {
    const Language chinese(0);
    const auto t = ui::toolbar::toolbar_layout(kM, {0, 0, 1000, 600}, ten_per_char);
    // The Chinese texts carry a zero-width space after the letter codes, so this label does not
    // equal a plain "H1".
    EXPECT_EQ(t.buttons[0].label, "H1\u200B");
    EXPECT_EQ(t.buttons[4].label, "H5\u200B");
    EXPECT_EQ(t.buttons[0].tooltip, "插入 1 级标题（再点一次取消）");
    EXPECT_EQ(t.buttons[5].label, "B\u200B");
    EXPECT_EQ(t.buttons[8].label, "🖼 图片");
    EXPECT_EQ(t.buttons[8].tooltip, "也可以直接 Ctrl+V 粘贴截图");
    ASSERT_EQ(t.hint.size(), 2u);
    EXPECT_EQ(t.hint[0].text, "Ctrl+D复制行 · Ctrl+X删行 · Ctrl+↑↓移行 · Ctrl+F查找");

    // The minimum width is 34 × scale truncated: 42 at DPI 120, 51 at 144.
    const auto zero = [](std::string_view) { return 0; };
    // Labels measured as 0 leave just the padding, at most 2 × 12 = 24 here, so the minimum
    // decides the width. Truncation matters at DPI 120: 34 × 1.25 = 42.5 becomes 42, where
    // ui::scaled would round to 43.
    const struct {
        std::uint32_t dpi;
        std::int32_t min_width;
    } cases[] = {{96, 34}, {120, 42}, {144, 51}};
    for (const auto& c : cases) {
        const auto m = ui::layout_metrics(c.dpi, 20, 16, 0);
        const auto scaled = ui::toolbar::toolbar_layout(m, {0, 0, 2000, 900}, zero);
        EXPECT_EQ(scaled.buttons[0].rect.right - scaled.buttons[0].rect.left, c.min_width) << c.dpi;
        // Divider and Image have no minimum: just their padding.
        EXPECT_EQ(scaled.buttons[7].rect.right - scaled.buttons[7].rect.left, 2 * m.padding) << c.dpi;
    }
}

TEST(StatusBar, CaretLineAndColumnWithoutALayout) {
    struct Case {
        std::string text;
        std::uint64_t cursor;
        ui::paint::LineColumn want;
    } cases[] = {
        {"ab\ncd", 5, {2, 3}},           {"ab\ncd", 2, {1, 3}},   {"ab\ncd", 3, {2, 1}}, {"", 0, {1, 1}},
        {"ab\ncd", 99, {2, 3}},                                    // beyond the end counts as the end
        {"第一行\n第二行\n", 8, {3, 1}}, {"r\r\nx😀y", 5, {2, 3}},  // the emoji is one character
        {"\n\n\n", 2, {3, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::paint::caret_line_column(c.text, c.cursor, {}), c.want) << c.text << " " << c.cursor;
}

// The inputs hold pointers to optional strings, so those strings must outlive the case; the test
// declares them first.
struct StatusCase {
    ui::paint::StatusInputs in;
    std::vector<std::pair<std::string, std::uint32_t>> items;
};

// The saved state comes first, then the caret position, then a hint or error, then the
// external-change warning. Unsaved changes take the place of the saved time even when one is
// given, as in the first case.
TEST(StatusBar, ItemsInOrderWithTheirColours) {
    const Language english(1);
    const base::datetime::DateTime saved{{2026, 3, 5}, 14, 3, 9, 0, 8 * 3600};
    const std::optional<std::string> two_lines = "Last modified: 2026-03-05 10:00\nDrag onto another topic";
    const std::optional<std::string> cr_lf = "first\r\nsecond";
    // An empty first line yields no item, and the second line is not used in its place.
    const std::optional<std::string> empty_first = "\nsecond";
    const std::optional<std::string> error = "Storage folder “D:\\x” cannot be used";
    // Errors are put on one line: a run of line breaks, be it "\r\n" or "\n\n", becomes a single
    // space.
    const std::optional<std::string> problem = "does not exist:\r\nD:\\x\n\nChoose what to do:";
    const std::optional<std::string> none;
    using ui::paint::kStatusGrey;
    using ui::paint::kStatusOrange;
    using ui::paint::kStatusRed;
    using ui::paint::kStatusText;
    const StatusCase cases[] = {
        {{true, saved, {2, 3}, &none, &none, false},
         {{"Unsaved changes", kStatusText}, {"Ln 2, Col 3", kStatusGrey}}},
        {{false, saved, {1, 1}, &none, &none, false},
         {{"Saved 14:03:09", kStatusGrey}, {"Ln 1, Col 1", kStatusGrey}}},
        {{false, std::nullopt, {1, 1}, &none, &none, false},
         {{"No changes yet", kStatusGrey}, {"Ln 1, Col 1", kStatusGrey}}},
        {{false, std::nullopt, {1, 1}, &two_lines, &none, false},
         {{"No changes yet", kStatusGrey},
          {"Ln 1, Col 1", kStatusGrey},
          {"Last modified: 2026-03-05 10:00", kStatusGrey}}},
        {{false, std::nullopt, {1, 1}, &cr_lf, &none, false},
         {{"No changes yet", kStatusGrey}, {"Ln 1, Col 1", kStatusGrey}, {"first", kStatusGrey}}},
        {{false, std::nullopt, {1, 1}, &empty_first, &error, true},
         {{"No changes yet", kStatusGrey},
          {"Ln 1, Col 1", kStatusGrey},
          {"⚠ Storage folder “D:\\x” cannot be used", kStatusRed},
          {"⚠ File changed externally; saving will overwrite those changes", kStatusOrange}}},
        {{false, std::nullopt, {1, 1}, &none, &problem, false},
         {{"No changes yet", kStatusGrey},
          {"Ln 1, Col 1", kStatusGrey},
          {"⚠ does not exist: D:\\x Choose what to do:", kStatusRed}}},
    };
    for (const auto& c : cases) {
        const auto items = ui::paint::status_items(kM, {0, 0, 800, 600}, c.in, ten_per_char);
        ASSERT_EQ(items.size(), c.items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].text, c.items[i].first);
            EXPECT_EQ(items[i].color, c.items[i].second) << items[i].text;
        }
    }
}

// Items are neither cut nor dropped at the right edge of 300. The first text is 50 wide, so its
// rectangle ends at 8 + 52 = 60 and the next starts at 8 + 50 + 16 = 74. The error has 102
// characters with its "⚠ " prefix, so the last item starts at 210 + 1020 + 16 = 1246.
TEST(StatusBar, ItemsFollowEachOtherPastTheRightEdge) {
    const Language chinese(0);
    const std::optional<std::string> error = std::string(100, 'e');
    const std::optional<std::string> none;
    const ui::paint::StatusInputs in{true, std::nullopt, {12, 7}, &none, &error, true};
    const auto items = ui::paint::status_items(kM, {0, 0, 300, 600}, in, ten_per_char);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "未保存更改");
    EXPECT_EQ(items[1].text, "第 12 行，第 7 列");
    // Each item is its width + 2 wide in the 24-pixel bar; the next starts 2 × padding after its text.
    EXPECT_EQ(items[0].rect, (Rect{8, 576, 60, 600}));
    EXPECT_EQ(items[1].rect, (Rect{74, 576, 196, 600}));
    EXPECT_EQ(items[2].rect, (Rect{210, 576, 1232, 600}));
    EXPECT_EQ(items[3].rect.left, 1246);
    EXPECT_EQ(items[3].text, "⚠ 文件已被外部修改，保存将覆盖外部更改");
}

}  // namespace
