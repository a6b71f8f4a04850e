#include "editor/layout/text_layout.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "editor/layout/emphasis.h"
#include "fake_measure.h"

namespace {

using editor::CharStyle;
using editor::TextLayoutParams;
using editor::VisualLine;
using editor_test::FakeMeasure;

TextLayoutParams params(std::int32_t view_w = 1000, bool wrap = false) {
    TextLayoutParams p;
    p.view_w = view_w;
    p.view_h = 400;
    p.padding = 8;
    p.line_height = 20;
    p.wrap = wrap;
    return p;
}

struct Laid {
    std::vector<VisualLine> lines;
    editor::LayoutMemory memory;
    editor::LayoutRebuild size;
};

Laid lay(const std::string& text, const TextLayoutParams& p, FakeMeasure& measure,
         std::optional<editor::ImageSizePreview> preview = std::nullopt) {
    Laid laid;
    laid.size = editor::rebuild_lines(text, p, preview, measure, laid.memory, laid.lines);
    for (std::size_t i = 0; i < laid.lines.size(); ++i)
        editor::shape_segment(text, measure, laid.memory, laid.lines, i);
    return laid;
}

Laid lay(const std::string& text, const TextLayoutParams& p = params()) {
    FakeMeasure measure;
    return lay(text, p, measure);
}

// One letter per character: N normal, B bold, I italic, X bold italic, H hidden.
std::string styles_of(const std::string& line) {
    std::vector<std::size_t> stars;
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < line.size(); ++n)
        if (base::utf8::decode(line, pos) == U'*') stars.push_back(n);
    std::string out(n, '?');
    for (const auto& run : editor::emphasis_runs(stars, n))
        for (auto i = run.start; i < run.end; ++i) out[i] = "NBIXH"[static_cast<int>(run.style)];
    return out;
}

TEST(Emphasis, MarkersPairPerKind) {
    struct Case {
        std::string line;
        std::string styles;
    } cases[] = {
        {"**bold**", "HHBBBBHH"},
        {"****", "NNNN"},
        {"*a", "NN"},
        {"*a**b*", "HIIIIH"},
        {"***x***", "HHHXHHH"},
        {"**x*****y**", "HHBBHHHHBHH"},  // a run of five: an unclosed italic opener and two bold markers
        {"*a **b** c*", "HIIHHXHHIIH"},
        {"a*中*😀", "NHIHN"},
        {"**粗**\r", "HHBHHN"},
        {"plain", "NNNNN"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(styles_of(c.line), c.styles) << c.line;
}

TEST(Emphasis, RunsAreMaximalAndCoverTheLine) {
    const std::vector<editor::StyleRun> want = {{0, 2, CharStyle::Hidden},
                                                {2, 4, CharStyle::Bold},
                                                {4, 6, CharStyle::Hidden},
                                                {6, 7, CharStyle::Normal}};
    EXPECT_EQ(editor::emphasis_runs({0, 1, 4, 5}, 7), want);
}

TEST(Layout, PositionsAndBytesTileTheTextWithChineseEmojiAndCrLf) {
    const std::string text = "中文\r\n😀a\n\nend";
    const Laid laid = lay(text);
    struct Want {
        std::uint64_t start_char, end_char, start_byte, end_byte;
        std::uint32_t line_no;
        std::int32_t y;
        std::vector<std::int32_t> x;
    } want[] = {
        {0, 3, 0, 7, 1, 8, {0, 20, 40, 40}},  // the CR belongs to the line and has no width
        {4, 6, 8, 13, 2, 28, {0, 24, 34}},
        {7, 7, 14, 14, 3, 48, {0}},
        {8, 11, 15, 18, 4, 68, {0, 10, 20, 30}},
    };
    ASSERT_EQ(laid.lines.size(), std::size(want));
    for (std::size_t i = 0; i < laid.lines.size(); ++i) {
        const VisualLine& v = laid.lines[i];
        EXPECT_EQ(v.start_char, want[i].start_char) << i;
        EXPECT_EQ(v.end_char, want[i].end_char) << i;
        EXPECT_EQ(v.start_byte, want[i].start_byte) << i;
        EXPECT_EQ(v.end_byte, want[i].end_byte) << i;
        EXPECT_EQ(v.line_no, want[i].line_no) << i;
        EXPECT_EQ(v.y, want[i].y) << i;
        EXPECT_EQ(v.x, want[i].x) << i;
        EXPECT_EQ(v.width, want[i].x.back()) << i;
        EXPECT_TRUE(v.first_segment);
    }
    EXPECT_TRUE(laid.lines[2].runs.empty());   // an empty line has no runs
    EXPECT_EQ(laid.size.content_height, 400);  // the view is taller than 88 + 8
    EXPECT_EQ(laid.size.content_width, 1000);
}

TEST(Layout, EmptyTextAndTrailingLfGiveEmptySegments) {
    for (const std::string text : {"", "a\n"}) {
        const Laid laid = lay(text);
        const VisualLine& last = laid.lines.back();
        EXPECT_EQ(last.start_char, base::utf8::length(text)) << text;
        EXPECT_EQ(last.end_char, last.start_char);
        EXPECT_EQ(last.x, std::vector<std::int32_t>{0});
        EXPECT_EQ(last.width, 0);
        EXPECT_EQ(last.height, 20);
    }
}

TEST(Layout, WrapsBetweenAnyCharactersAtTheWrapWidth) {
    // view 116 - 2 x 8 padding = wrap width 100.
    struct Case {
        std::string line;
        std::vector<std::uint64_t> segment_starts;
    } cases[] = {
        {"wwwwwwwwww", {0, 3, 6, 9}},
        {"Wa", {0, 1}},  // a character wider than the wrap width stands alone
        {"aW", {0, 1}},
        {"**ww**wwww", {0, 7}},  // hidden markers take no width
        {"wwww\r", {0, 3}},      // the CR never starts a segment of its own
    };
    for (const auto& c : cases) {
        const Laid laid = lay(c.line, params(116, true));
        std::vector<std::uint64_t> starts;
        for (const VisualLine& v : laid.lines) starts.push_back(v.offset_in_line);
        EXPECT_EQ(starts, c.segment_starts) << c.line;
        for (std::size_t i = 0; i < laid.lines.size(); ++i) {
            const VisualLine& v = laid.lines[i];
            EXPECT_EQ(v.first_segment, i == 0);
            EXPECT_EQ(v.x.size(), v.end_char - v.start_char + 1);
            EXPECT_EQ(v.runs.size(), laid.lines[0].runs.size());  // every segment carries the line's runs
            if (i + 1 < laid.lines.size()) {
                EXPECT_EQ(v.end_char, laid.lines[i + 1].start_char);
            }
        }
        EXPECT_EQ(laid.lines.back().end_char, base::utf8::length(c.line));
    }
}

TEST(Layout, NarrowViewStillWrapsAtSixtyFourAndWrapOffGrowsContent) {
    const Laid narrow = lay("wwwwwwwwww", params(10, true));
    EXPECT_EQ(narrow.lines.size(), 5u);  // 2 x 30 per segment
    const Laid unwrapped = lay("wwwwwwwwww", params(100, false));
    ASSERT_EQ(unwrapped.lines.size(), 1u);
    EXPECT_EQ(unwrapped.lines[0].width, 300);
    EXPECT_EQ(unwrapped.size.content_width, 316);
}

TEST(Layout, HeadingsFencesAndStyledWidths) {
    const std::string text = "# H1\n###### h6\n```\n# not\n**x**\n```\n**b** *i*\nA\tb";
    const Laid laid = lay(text);
    ASSERT_EQ(laid.lines.size(), 8u);
    // Heading: group, one bold run over the whole line, "#" visible in the bold font.
    EXPECT_EQ(laid.lines[0].heading, 1);
    EXPECT_EQ(laid.lines[0].runs, (std::vector<editor::StyleRun>{{0, 4, CharStyle::Bold}}));
    EXPECT_EQ(laid.lines[0].width, 4 * 111);
    EXPECT_EQ(laid.lines[0].height, 38);
    EXPECT_EQ(laid.lines[1].heading, 5);
    // Fence lines, the opener and closer included, are plain body text without runs.
    for (std::size_t i = 2; i <= 5; ++i) {
        EXPECT_EQ(laid.lines[i].heading, 0) << i;
        EXPECT_TRUE(laid.lines[i].runs.empty()) << i;
    }
    EXPECT_EQ(laid.lines[4].width, 50);  // "**x**" shown as written
    // Bold 11 for "b", italic 12 for "i", a normal space, hidden markers.
    EXPECT_EQ(laid.lines[6].x, (std::vector<std::int32_t>{0, 0, 0, 11, 11, 11, 21, 21, 33, 33}));
    // TAB measures four spaces.
    EXPECT_EQ(laid.lines[7].x, (std::vector<std::int32_t>{0, 10, 30, 40}));
}

TEST(Layout, ImageLinesAreSizedClampedAndScaled) {
    FakeMeasure measure;
    measure.natural = {{"n.png", {300, 150}}, {"big.png", {4000, 100}}};
    struct Case {
        std::string line;
        std::int32_t view_w;
        float scale;
        std::int32_t w, h;
    } cases[] = {
        {"![](a.png){2000,1000}", 500, 1.0f, 484, 242},
        {"![](missing.png)", 500, 1.0f, 452, 64},  // placeholder m - 32 by 64
        {"![](n.png)", 500, 1.0f, 300, 150},
        {"![](n.png)", 500, 1.5f, 450, 225},
        {"![](n.png){30,20}", 500, 1.5f, 45, 30},  // the written size wins
        {"![](big.png)", 500, 2.0f, 484, 12},      // m = 242 dip
        {"![](n.png)", 10, 1.0f, 64, 32},          // at most 64 dip in a narrow view
        {"![](a.png){1,4294967295}", 500, 1.0f, 1, 2147483647},
    };
    for (const auto& c : cases) {
        TextLayoutParams p = params(c.view_w);
        p.scale = c.scale;
        const Laid laid = lay(c.line, p, measure);
        ASSERT_EQ(laid.lines.size(), 1u);
        const VisualLine& v = laid.lines[0];
        ASSERT_TRUE(v.image) << c.line;
        EXPECT_EQ(v.image->display_width, c.w) << c.line;
        EXPECT_EQ(v.image->display_height, c.h) << c.line;
        EXPECT_EQ(v.width, c.w);
        EXPECT_GE(v.height, c.h) << "no overflow in " << c.line;
        EXPECT_TRUE(v.runs.empty());
        EXPECT_EQ(v.x, std::vector<std::int32_t>{0});
        EXPECT_EQ(v.end_char, base::utf8::length(c.line));
    }
}

TEST(Layout, ImageLineDetailsAndPreview) {
    FakeMeasure measure;
    const std::string text = "```\n![猫](a b.png){100,50}\r\n```\n![](x.png)";
    const Laid laid = lay(text, params(), measure);
    ASSERT_EQ(laid.lines.size(), 4u);
    const VisualLine& in_fence = laid.lines[1];
    ASSERT_TRUE(in_fence.image);  // an image line inside a fence is still an image
    EXPECT_EQ(in_fence.image->alt, "猫");
    EXPECT_EQ(in_fence.image->path, "a b.png");
    EXPECT_EQ(in_fence.image->size, (editor::ImageSize{100, 50}));
    EXPECT_EQ(in_fence.height, 50 + 2 * 10);                  // pad = line height / 2
    EXPECT_EQ(in_fence.end_char - in_fence.start_char, 22u);  // the CR included
    EXPECT_EQ(laid.lines[2].y, in_fence.y + 70);

    // A huge image height does not overflow the y of the lines below.
    const Laid tall = lay("![](a){1,4294967295}\n![](a){1,4294967295}\nz", params(), measure);
    EXPECT_EQ(tall.lines[2].y, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(tall.size.content_height, std::numeric_limits<std::int32_t>::max());

    const editor::ImageSizePreview preview{in_fence.start_char, 40.0f, 30.0f};
    const Laid resized = lay(text, params(), measure, preview);
    EXPECT_EQ(resized.lines[1].image->display_width, 40);
    EXPECT_EQ(resized.lines[1].image->display_height, 30);
    EXPECT_EQ(resized.lines[3].image->display_width, 1000 - 16 - 32);  // not the previewed line
}

// Edits applied one after another, each laid out incrementally, must give
// exactly what a full layout of the result gives.
void expect_same(const std::vector<VisualLine>& got, const std::vector<VisualLine>& want,
                 const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const VisualLine& a = got[i];
        const VisualLine& b = want[i];
        ASSERT_EQ(a.start_char, b.start_char) << what << " segment " << i;
        ASSERT_EQ(a.end_char, b.end_char) << what << " segment " << i;
        ASSERT_EQ(a.start_byte, b.start_byte) << what << " segment " << i;
        ASSERT_EQ(a.end_byte, b.end_byte) << what << " segment " << i;
        ASSERT_EQ(a.offset_in_line, b.offset_in_line) << what << " segment " << i;
        ASSERT_EQ(a.y, b.y) << what << " segment " << i;
        ASSERT_EQ(a.height, b.height) << what << " segment " << i;
        ASSERT_EQ(a.width, b.width) << what << " segment " << i;
        ASSERT_EQ(a.line_no, b.line_no) << what << " segment " << i;
        ASSERT_EQ(a.first_segment, b.first_segment) << what << " segment " << i;
        ASSERT_EQ(a.heading, b.heading) << what << " segment " << i;
        ASSERT_EQ(a.runs, b.runs) << what << " segment " << i;
        ASSERT_EQ(a.x, b.x) << what << " segment " << i;
        ASSERT_EQ(bool(a.image), bool(b.image)) << what << " segment " << i;
        if (a.image) {
            ASSERT_EQ(a.image->display_width, b.image->display_width) << what;
            ASSERT_EQ(a.image->display_height, b.image->display_height) << what;
        }
    }
}

TEST(Layout, IncrementalRebuildEqualsFullRebuild) {
    const std::vector<std::string> inserts = {"a", "\n",   "```",          "~~~~\n",   "# ", "*", "**", "中",
                                              "😀", "\r\n", "![](n.png)\n", "wwwwwwww", "\t", "",  "`"};
    std::mt19937 rng(7);
    for (const bool wrap : {false, true}) {
        FakeMeasure measure;
        measure.natural = {{"n.png", {50, 40}}};
        const TextLayoutParams p = params(200, wrap);
        std::string text = "# 标题\n正文 **粗** *斜*\n```\ncode\n```\n![](n.png)\n\nend wwwwwwwwww\r\nlast";
        std::vector<VisualLine> lines;
        editor::LayoutMemory memory;
        editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines);
        for (int step = 0; step < 300; ++step) {
            const std::string before = text;
            const std::size_t chars = base::utf8::length(text);
            const std::size_t at = base::utf8::byte_offset(text, rng() % (chars + 1));
            const std::size_t cut_chars = rng() % 3 == 0 ? rng() % 4 : 0;
            const std::size_t cut_end =
                base::utf8::byte_offset(text, base::utf8::length(text.substr(0, at)) + cut_chars);
            text.replace(at, cut_end - at, inserts[rng() % inserts.size()]);
            editor::note_text_change(memory, before, text);
            if (step % 7 == 3) {  // two edits between layouts
                const std::string again = text;
                text.insert(base::utf8::byte_offset(text, rng() % (base::utf8::length(text) + 1)), 1, '*');
                editor::note_text_change(memory, again, text);
            }
            const auto rebuilt = editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines);
            for (std::size_t i = 0; i < lines.size(); ++i)
                editor::shape_segment(text, measure, memory, lines, i);
            const Laid full = lay(text, p, measure);
            expect_same(lines, full.lines, "step " + std::to_string(step) + " wrap " + std::to_string(wrap));
            EXPECT_EQ(rebuilt.content_width, full.size.content_width);
            EXPECT_EQ(rebuilt.content_height, full.size.content_height);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(Layout, TypingRelaysOneLineUnlessAFenceFlips) {
    FakeMeasure measure;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " **x**\n";
    std::vector<VisualLine> lines;
    editor::LayoutMemory memory;
    const TextLayoutParams p = params();
    EXPECT_EQ(editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines).relaid_lines, 201u);

    std::string before = text;
    text = text.substr(0, text.find("line 100")) + "z" + text.substr(text.find("line 100"));
    editor::note_text_change(memory, before, text);
    EXPECT_EQ(editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines).relaid_lines, 1u);

    before = text;
    text = text.substr(0, text.find("zline 100")) + "```\n" + text.substr(text.find("zline 100"));
    editor::note_text_change(memory, before, text);
    EXPECT_EQ(editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines).relaid_lines, 102u);

    // An edit nobody recorded (the size no longer matches) lays out everything.
    text += "tail";
    EXPECT_EQ(editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines).relaid_lines, 202u);
    // So does a new measuring epoch (new fonts), without any text change.
    measure.epoch_value = 2;
    EXPECT_EQ(editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines).relaid_lines, 202u);
    // A new view height alone changes no segment.
    TextLayoutParams taller = p;
    taller.view_h = 900;
    EXPECT_EQ(editor::rebuild_lines(text, taller, std::nullopt, measure, memory, lines).relaid_lines, 0u);
}

TEST(Layout, PreviewRelaysOnlyTheImageLines) {
    FakeMeasure measure;
    std::string text = "![](a.png){10,10}\n";
    for (int i = 0; i < 50; ++i) text += "text\n";
    text += "![](b.png){10,10}";
    std::vector<VisualLine> lines;
    editor::LayoutMemory memory;
    const TextLayoutParams p = params();
    editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines);
    const std::uint64_t b_pos = lines.back().start_char;
    editor::ImageSizePreview preview{b_pos, 200.0f, 100.0f};
    EXPECT_EQ(editor::rebuild_lines(text, p, preview, measure, memory, lines).relaid_lines, 1u);
    EXPECT_EQ(lines.back().image->display_width, 200);
    EXPECT_EQ(editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines).relaid_lines, 1u);
    EXPECT_EQ(lines.back().image->display_width, 10);
}

// A new view width reaches the image lines (their width limit) and, with
// wrap on, the lines that were broken or no longer fit; the rest only move.
TEST(Layout, NewWidthRelaysOnlyImagesAndLinesThatBreak) {
    FakeMeasure measure;
    measure.natural = {{"n.png", {700, 70}}};
    std::string text = "# 标题\n";
    for (int i = 0; i < 40; ++i) text += "row " + std::to_string(i) + " **b** wwwwwwwwww\n";
    text += "![](wide.png){2000,1000}\nmiddle\n![](n.png)\n```\n![](small.png){10,10}\n```\nend";
    for (const bool wrap : {false, true}) {
        std::vector<VisualLine> lines;
        editor::LayoutMemory memory;
        editor::rebuild_lines(text, params(1000, wrap), std::nullopt, measure, memory, lines);
        const std::uint64_t n_line = lines[lines.size() - 5].start_char;  // ![](n.png)
        const std::optional<editor::ImageSizePreview> shown = editor::ImageSizePreview{n_line, 900.0f, 90.0f};
        editor::rebuild_lines(text, params(1000, wrap), shown, measure, memory, lines);
        for (const std::int32_t width : {300, 2400, 100, 1000}) {
            const TextLayoutParams p = params(width, wrap);
            const auto rebuilt = editor::rebuild_lines(text, p, shown, measure, memory, lines);
            // The images, and with wrap on also the heading and the 40 rows, which break.
            EXPECT_EQ(rebuilt.relaid_lines, wrap ? 44u : 3u) << width;
            for (std::size_t i = 0; i < lines.size(); ++i)
                editor::shape_segment(text, measure, memory, lines, i);
            const Laid full = lay(text, p, measure, shown);
            expect_same(lines, full.lines,
                        "width " + std::to_string(width) + " wrap " + std::to_string(wrap));
            EXPECT_EQ(rebuilt.content_width, full.size.content_width) << width;
            EXPECT_EQ(rebuilt.content_height, full.size.content_height) << width;
            if (HasFatalFailure()) return;
        }
    }
}

// A resize drag's preview belongs to the position it was started at: an
// image line that an edit moved away shows its own size again, and one that
// an edit moved there shows the preview.
TEST(Layout, PreviewFollowsItsPositionAcrossEdits) {
    FakeMeasure measure;
    std::string base;
    for (int i = 0; i < 30; ++i) base += "row\n";
    base += "ab\n![](a.png){10,10}\n![](b.png){20,20}\ntail";
    const std::uint64_t a_pos = 30 * 4 + 3;
    struct Case {
        std::uint64_t preview_at;
        std::size_t edit_at;  // a byte of the first line
        std::string_view removed, inserted;
    } cases[] = {
        {a_pos, 0, "", "x"},         // a.png moves off the preview
        {a_pos - 1, 121, "b", ""},   // a.png moves onto it
        {a_pos, 121, "b", "b\n"},    // a new empty line now starts there
        {a_pos + 18, 121, "b", ""},  // b.png moves off it
    };
    for (const auto& c : cases) {
        std::string text = base;
        std::vector<VisualLine> lines;
        editor::LayoutMemory memory;
        const std::optional<editor::ImageSizePreview> preview =
            editor::ImageSizePreview{c.preview_at, 300, 30};
        editor::rebuild_lines(text, params(), preview, measure, memory, lines);
        const std::string before = text;
        text.replace(c.edit_at, c.removed.size(), c.inserted);
        editor::note_text_change(memory, before, text);
        const auto rebuilt = editor::rebuild_lines(text, params(), preview, measure, memory, lines);
        EXPECT_LE(rebuilt.relaid_lines, 4u) << c.preview_at;
        for (std::size_t i = 0; i < lines.size(); ++i) editor::shape_segment(text, measure, memory, lines, i);
        const Laid full = lay(text, params(), measure, preview);
        expect_same(lines, full.lines, "preview at " + std::to_string(c.preview_at));
        EXPECT_EQ(rebuilt.content_height, full.size.content_height) << c.preview_at;
        if (HasFatalFailure()) return;
    }
}

TEST(Layout, ShapesOnlyNearTheViewAndTheCaret) {
    FakeMeasure measure;
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "row\n";
    std::vector<VisualLine> lines;
    editor::LayoutMemory memory;
    TextLayoutParams p = params();
    p.view_h = 100;  // five rows
    editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines);
    const std::uint64_t caret = lines[900].start_char + 1;
    editor::shape_near(text, 0, 100, caret, measure, memory, lines);
    EXPECT_FALSE(lines[0].x.empty());
    EXPECT_FALSE(lines[9].x.empty());  // a screen below the view
    EXPECT_TRUE(lines[10].x.empty());
    EXPECT_TRUE(lines[500].x.empty());
    EXPECT_EQ(lines[900].x, (std::vector<std::int32_t>{0, 10, 20, 50}));
    EXPECT_EQ(lines[900].runs.size(), 1u);
    // Scrolling away releases what is no longer near.
    editor::shape_near(text, lines[500].y, 100, caret, measure, memory, lines);
    EXPECT_TRUE(lines[0].x.empty());
    EXPECT_FALSE(lines[500].x.empty());
    EXPECT_FALSE(lines[900].x.empty());
}

TEST(Layout, SegmentAtFindsTheSegmentOfAPosition) {
    const Laid laid = lay("wwwwwwwwww\nab", params(116, true));  // segments at 0, 3, 6, 9, then 11
    struct Case {
        std::uint64_t pos;
        std::size_t segment;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {10, 3}, {11, 4}, {13, 4}, {99, 4}};
    for (const auto& c : cases) EXPECT_EQ(editor::visual_line_at(laid.lines, c.pos), c.segment) << c.pos;
    EXPECT_FALSE(editor::visual_line_at({}, 0).has_value());
}

// Long logical lines of every kind, between short ones, for the wrapped cases.
std::string long_lines_text() {
    std::string emphasis, heading = "## ", fenced;
    for (int i = 0; i < 300; ++i) {
        emphasis += "**粗体** *斜* ***两*** plain 😀\t";
        heading += "标题 *not* ";
        fenced += "code **x** ";
    }
    return "short\n" + emphasis + "**unclosed\n" + heading + "\n```\n" + fenced + "\n```\n*tail*";
}

// Each segment of a wrapped line carries the whole line's runs and the x
// offsets of its part of the unwrapped line, whichever segment is shaped first.
TEST(Layout, WrappedSegmentsShapeLikeTheirUnwrappedLine) {
    const std::string text = long_lines_text();
    FakeMeasure measure;
    const Laid unwrapped = lay(text, params(216, false), measure);
    std::vector<VisualLine> lines;
    editor::LayoutMemory memory;
    editor::rebuild_lines(text, params(216, true), std::nullopt, measure, memory, lines);
    ASSERT_GT(lines.size(), 1000u);
    std::vector<std::size_t> order(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    for (const std::size_t i : order) editor::shape_segment(text, measure, memory, lines, i);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const VisualLine& v = lines[i];
        const VisualLine& whole = unwrapped.lines[v.line_no - 1];
        ASSERT_EQ(whole.line_no, v.line_no);
        ASSERT_EQ(v.runs, whole.runs) << "segment " << i;
        ASSERT_EQ(v.heading, whole.heading) << "segment " << i;
        const std::size_t n = v.end_char - v.start_char;
        ASSERT_EQ(v.x.size(), n + 1) << "segment " << i;
        for (std::size_t k = 0; k <= n; ++k)
            ASSERT_EQ(v.x[k], whole.x[v.offset_in_line + k] - whole.x[v.offset_in_line])
                << "segment " << i << " offset " << k;
    }
    expect_same(lines, lay(text, params(216, true), measure).lines, "shuffled order");
}

// An edit of a long line changes the styles of all its segments: none may
// keep what was worked out for the line before the edit.
TEST(Layout, EditedLongLineShapesAfresh) {
    std::string text = long_lines_text();
    FakeMeasure measure;
    const TextLayoutParams p = params(216, true);
    std::vector<VisualLine> lines;
    editor::LayoutMemory memory;
    editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines);
    struct Edit {
        std::size_t at;
        std::string_view inserted;
    } edits[] = {
        {6, "*"},      // every emphasis pair of the long line shifts by one marker
        {6, "# "},     // the line becomes a heading
        {0, "```\n"},  // everything below falls inside a fence
        {text.find("plain", text.size() / 2), "*"},  // in the middle of the long line
    };
    for (const Edit& e : edits) {
        for (std::size_t i = lines.size(); i-- > 0;) editor::shape_segment(text, measure, memory, lines, i);
        const std::string before = text;
        text.insert(std::min(e.at, text.size()), e.inserted);
        editor::note_text_change(memory, before, text);
        editor::rebuild_lines(text, p, std::nullopt, measure, memory, lines);
        for (std::size_t i = lines.size(); i-- > 0;) editor::shape_segment(text, measure, memory, lines, i);
        expect_same(lines, lay(text, p, measure).lines, "after inserting " + std::string(e.inserted));
        if (HasFatalFailure()) return;
    }
}

TEST(Layout, OneMegabyteLineLaysOut) {
    const std::string line(1 << 20, 'a');
    const Laid wrapped = lay(line, params(1016, true));
    EXPECT_EQ(wrapped.lines.size(), (1u << 20) / 100 + 1);
    EXPECT_EQ(wrapped.lines.back().end_char, 1u << 20);
    const Laid unwrapped = lay(line, params());
    EXPECT_EQ(unwrapped.lines[0].width, 10 << 20);
}

}  // namespace
