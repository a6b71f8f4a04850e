/*
 * Builds outline rows from literal texts and compares them in the short form given by
 * nav_test::describe. In that form a star marks the current heading, the number after @ is its
 * offset, and two leading spaces stand for each level below the first. The caret position alone
 * decides which heading gets the star.
 */
#include <gtest/gtest.h>

#include "nav_fixture.h"

using Rows = std::vector<std::string>;

namespace {

Rows outline(std::string_view text, std::uint64_t cursor) {
    std::vector<ui::nav::NavRow> rows;
    ui::nav::build_outline_rows(text, cursor, 20, 0, rows);
    return nav_test::describe(rows);
}

}  // namespace

TEST(Outline, HeadingsOutsideFencesWithTheCurrentOneAtTheCaret) {
    nav_test::English english;
    // The last heading that starts at or before the caret is current, and none is when the caret
    // lies above the first. The emoji counts as one character, so the heading after it starts at
    // 10 and a caret at 9 still belongs to the one at 3.
    struct Case {
        const char* name;
        std::string_view text;
        std::uint64_t cursor;
        Rows rows;
    } cases[] = {
        {"caret before the first heading", "intro\n# A\n## B\n", 2, {"#A@6", "  #B@10"}},
        {"caret on a heading's first character", "intro\n# A\n## B\n", 6, {"#A*@6", "  #B@10"}},
        {"caret past the last heading", "# A\n## B\ntext", 99, {"#A@0", "  #B*@4"}},
        {"CR LF line ends", "# A\r\n\r\n### C\r\n", 7, {"#A@0", "    #C*@7"}},
        {"an empty title", "#\n# \n", 0, {"#(untitled)*@0", "#(untitled)@2"}},
        {"headings inside a fence", "# A\n```\n# no\n```\n# B", 0, {"#A*@0", "#B@17"}},
        {"a longer closing fence", "~~~~\n# no\n~~~\n# no\n~~~~~\n# B", 0, {"#B@25"}},
        {"an unclosed fence", "# A\n```\n# no\n# no", 5, {"#A*@0"}},
        {"offsets count characters", "计划\n# 第一\n😀\n## 二", 9, {"#第一*@3", "  #二@10"}},
        {"no heading", "plain\ntext", 3, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(outline(c.text, c.cursor), c.rows) << c.name;

    nav_test::English still;
    i18n::set_ui_language(0);
    EXPECT_EQ(outline("#", 0), Rows{"#（无标题）*@0"});
}

TEST(Outline, RowsSitOneLevelBelowTheirTopic) {
    std::vector<ui::nav::NavRow> rows;
    ui::nav::build_outline_rows("# A\n### C", 0, 20, 3, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].depth, 3u);
    EXPECT_EQ(rows[0].level_indent, 0u);
    EXPECT_EQ(rows[1].level_indent, 2u);
    // The height passed in, 20, is handed on to the row.
    EXPECT_EQ(rows[1].height, 20);
}
