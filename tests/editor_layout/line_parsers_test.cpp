/*
 * Table-driven checks of the parsers that classify one line of text: image lines, fence openers
 * and closers, and headings. Each case gives a line and the expected result, and streams that line
 * into the failure message. The parsers get the line without its LF, but a CR may still be at its
 * end. Only the last test carries state between lines, so there the order of the input matters.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/imageline/image_line.h"
#include "outline/line_kinds.h"

namespace {

using Size = std::pair<std::uint32_t, std::uint32_t>;

TEST(ImageLine, ParsesAltPathAndOptionalSize) {
    struct Case {
        std::string line;
        // The alt text is kept exactly, spaces included, while the path loses surrounding
        // whitespace, even U+3000.
        std::string alt;
        std::string path;
        // A zero or a number above 4294967295 drops the size but keeps the image. Leading zeros
        // are plain decimal, so {007,08} gives 7 and 8.
        std::optional<Size> size;
    } cases[] = {
        {"![](a.png)", "", "a.png", std::nullopt},
        {"![x](a b.png){640,480}", "x", "a b.png", Size{640, 480}},
        {"![](  a.png )", "", "a.png", std::nullopt},
        {"![](a.png){0,480}", "", "a.png", std::nullopt},
        {"![](a.png){99999999999,1}", "", "a.png", std::nullopt},
        {"![](a.png){4294967295,4294967295}", "", "a.png", Size{4294967295u, 4294967295u}},
        {"![](a.png){4294967296,1}", "", "a.png", std::nullopt},
        {"![](a.png)   ", "", "a.png", std::nullopt},
        {"![](a.png)\r", "", "a.png", std::nullopt},
        {"![](a.png){1,2}\r", "", "a.png", Size{1, 2}},
        {"![a(b)](c)", "a(b)", "c", std::nullopt},
        {"![]( )", "", "", std::nullopt},
        {"![ 图 ](图片/猫.png){007,08}\u3000", " 图 ", "图片/猫.png", Size{7, 8}},
        {"![😀](\u3000😀.gif\u3000)", "😀", "😀.gif", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = editor::parse_image_line(c.line);
        // Must stop the test on failure, because the checks below dereference the optional.
        ASSERT_TRUE(got.has_value()) << c.line;
        EXPECT_EQ(got->alt, c.alt) << c.line;
        EXPECT_EQ(got->path, c.path) << c.line;
        EXPECT_EQ(got->size, c.size) << c.line;
    }
}

TEST(ImageLine, RejectsMalformedLines) {
    // A badly formed size suffix rejects the whole line, unlike a well-formed one whose number is
    // out of range. An empty path "()" is rejected too, although "( )" above parses to an empty
    // path.
    const char* cases[] = {
        "![](a.png){640,}",
        "![](a.png){,480}",
        "![](a.png){ 640,480}",
        "![](a.png){+640,480}",
        "![](a.png){640,480,1}",
        "![](a.png){640,480",
        "![](a.png) {640,480}",
        "![](a.png)x",
        " ![](a.png)",
        "![a] (b)",
        "![a]b](c)",
        "![]()",
        "![a](b)(c)",
        "",
        "!",
        "![",
        "![a]",
        "![a](",
        "![a](b",
        "[a](b)",
        "![](a.png){-1,2}",
        "![](a.png){1,2}x",
    };
    for (const char* line : cases) EXPECT_FALSE(editor::parse_image_line(line).has_value()) << line;
}

TEST(Fence, OpensWithThreeOrMoreAndLimitedIndent) {
    struct Case {
        std::string line;
        // The marker character and the length of its first run: "```~~~" counts 3, since the
        // tildes do not extend the run.
        std::optional<outline::Fence> want;
    } cases[] = {
        {"```", outline::Fence{'`', 3}},
        {"~~~~", outline::Fence{'~', 4}},
        {"``", std::nullopt},
        {"   ```", outline::Fence{'`', 3}},
        {"    ```", std::nullopt},
        {"\t```", std::nullopt},
        {"  \t```", std::nullopt},
        {"```cpp", outline::Fence{'`', 3}},
        {"```~~~", outline::Fence{'`', 3}},
        {"\u3000```", outline::Fence{'`', 3}},  // not indentation, but trimmed
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"中```", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(outline::fence_open(c.line), c.want) << c.line;
}

TEST(Fence, ClosesOnlyWithALongEnoughRunOfItsCharacter) {
    struct Case {
        std::string line;
        // Judged against an open fence of four backticks. Longer runs, trailing whitespace and
        // even eight spaces of indent still close it; three backticks, tildes or following text do
        // not.
        bool closes;
    } cases[] = {
        {"```", false},    {"`````   ", true}, {"        ````", true}, {"````", true}, {"~~~~", false},
        {"```` x", false}, {"", false},        {"````\r", true},
    };
    for (const auto& c : cases) EXPECT_EQ(outline::fence_close(c.line, 4, '`'), c.closes) << c.line;
}

TEST(Heading, LevelAndTitle) {
    struct Case {
        std::string line;
        std::optional<int> level;
        // Closing hashes are removed only after whitespace: "## Title ##" gives "Title", but "##
        // C#" keeps "C#".
        std::string title;
    } cases[] = {
        {"# Title", 1, "Title"},          {"###### x", 6, "x"},
        {"####### x", std::nullopt, ""},  {"#Title", std::nullopt, ""},
        {"#\tx", std::nullopt, ""},       {"#", 1, ""},
        {"## Title ##", 2, "Title"},      {"## C#", 2, "C#"},
        {"## Title#", 2, "Title#"},       {"   # x", 1, "x"},
        {"    # x", std::nullopt, ""},    {"# ###", 1, ""},
        {"## 标题\u3000##  ", 2, "标题"}, {"# 😀 #\r", 1, "😀"},
        {"#  a  b  ", 1, "a  b"},         {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto got = outline::atx_heading(c.line);
        ASSERT_EQ(got.has_value(), c.level.has_value()) << c.line;
        // Both sides are empty here, so there is no level or title to compare.
        if (!got) continue;
        EXPECT_EQ(got->level, *c.level) << c.line;
        EXPECT_EQ(got->title, c.title) << c.line;
    }
}

TEST(FenceWalk, HeadingsOnlyOutsideFencesAndUnclosedFenceRunsToTheEnd) {
    // The four backticks at index 1 open a fence that the three at index 3 are too short to close;
    // the five at index 4 close it. The tildes at index 6 open another that swallows "# d".
    // Opening and closing lines count as fence content themselves.
    const std::vector<std::string> lines = {"# a", "````", "# b", "```", "`````", "## c", "~~~", "# d"};
    // Per line: fence content, heading level (0 = none).
    const std::vector<std::pair<bool, int>> want = {{false, 1}, {true, 0},  {true, 0}, {true, 0},
                                                    {true, 0},  {false, 2}, {true, 0}, {true, 0}};
    outline::FenceWalk walk;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto step = walk.next(lines[i]);
        EXPECT_EQ(step.fence_content, want[i].first) << i;
        EXPECT_EQ(step.heading ? step.heading->level : 0, want[i].second) << i;
    }
    // The tilde fence is still open after the last line.
    EXPECT_TRUE(walk.open.has_value());
}

}  // namespace
