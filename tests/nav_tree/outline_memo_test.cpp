/*
 * Checks that an outline brought up to date edit by edit equals one read afresh from the whole
 * text. Both tests keep a single memo alive while the text changes, so each update starts from the
 * state left by the edit before. The first test uses chosen edits around fences and headings, the
 * second a long seeded run of random ones.
 */
#include "ui/nav/outline_memo.h"

#include <random>

#include <gtest/gtest.h>

#include "nav_fixture.h"

namespace {

std::vector<std::string> described(const std::vector<ui::nav::OutlineHeading>& headings) {
    std::vector<std::string> out;
    for (const auto& h : headings)
        out.push_back(std::to_string(h.level) + " " + h.title + " @" + std::to_string(h.offset));
    return out;
}

// Compares the text kept in the memo as well as the headings. A failed ASSERT leaves only this
// helper, so the calling test goes on with its next edit.
void expect_fresh(ui::nav::OutlineMemo& memo, const std::string& text, const std::string& what) {
    ui::nav::update_outline(memo, text);
    ASSERT_EQ(described(memo.headings), described(ui::nav::outline_headings(text))) << what << "\n" << text;
    ASSERT_EQ(*memo.text, text) << what;
}

}  // namespace

TEST(OutlineMemo, EditsThatMoveOpenAndCloseFencesGiveTheFreshOutline) {
    ui::nav::OutlineMemo memo;
    std::string text = "# 一\ntext\n```\n# in fence\n```\n## 二\r\nmore\n";
    expect_fresh(memo, text, "first read");
    // Handing over the same text again must report that nothing changed.
    EXPECT_FALSE(ui::nav::update_outline(memo, text));

    struct Edit {
        const char* what;
        std::size_t at;
        std::size_t erase;
        const char* insert;
    } edits[] = {
        {"a character before everything", 0, 0, "x"},
        {"the heading mark removed", 0, 1, ""},
        {"a fence opened above all headings", 0, 0, "~~~\n"},
        {"a closing fence typed at the end", 9999, 0, "\n~~~\n# after\n"},
        {"the first fence's opener broken", 0, 1, ""},
        {"a Chinese heading inside a line", 12, 0, "\n### 三 😀\n"},
        {"a CR dropped", 20, 1, ""},
        {"everything deleted", 0, 9999, ""},
        {"a heading into the empty text", 0, 0, "# new"},
    };
    for (const Edit& e : edits) {
        // The edits add up: `at` is a byte offset into the text left by the edits before it, and
        // 9999 is cut to the end.
        const std::size_t at = std::min(e.at, text.size());
        text.replace(at, std::min(e.erase, text.size() - at), e.insert);
        expect_fresh(memo, text, e.what);
    }
}

TEST(OutlineMemo, ManySmallEditsStayEqualToAFreshRead) {
    const char* fragments[] = {"# H\n", "## 章节\n", "```\n", "~~~~\n", "text 中文\n", "\r\n", "x",
                               "#",     "`",         "\n",    "😀"};
    // A fixed seed gives the same edits on each run, so "edit N" in a failure can be repeated.
    std::mt19937 random(12345);
    std::string text = "# start\n```\ncode\n```\n## 二\nend\n";
    ui::nav::OutlineMemo memo;
    expect_fresh(memo, text, "first read");
    for (int i = 0; i < 400; ++i) {
        // Cut only at line feeds and ASCII bytes so the text stays UTF-8.
        std::vector<std::size_t> cuts{0, text.size()};
        for (std::size_t p = 0; p < text.size(); ++p) {
            if (static_cast<unsigned char>(text[p]) < 0x80) cuts.push_back(p);
        }
        const std::size_t at = cuts[random() % cuts.size()];
        std::size_t end = at;
        if (random() % 3 == 0) {
            // The end may fall inside a character and is then moved past its continuation bytes:
            // in "## 二", a cut from 0 to 4 grows to 6.
            end = at + random() % 6;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
            end = std::min(end, text.size());
        }
        text.replace(at, end - at, random() % 4 == 0 ? "" : fragments[random() % std::size(fragments)]);
        expect_fresh(memo, text, "edit " + std::to_string(i));
    }
}
