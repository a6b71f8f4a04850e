/*
 * Compares the generated page with expected HTML, mostly byte for byte, without touching storage
 * or files. The nodes are built by hand: fixture gives a small tree that holds an open leaf and a
 * closed child, and page_head and kSections give the parts that the expected pages share. The
 * contents list and the sections are both drawn from that one tree, so ids and links have to
 * agree. The language is set before each test, as the badge, the contents title and the lang
 * attribute follow it.
 */
#include "export_html/page.h"

#include <string>

#include <gtest/gtest.h>

#include "i18n/texts.h"

namespace {

using export_html::ExportNode;

class Page : public ::testing::Test {
protected:
    void SetUp() override { i18n::set_ui_language(1); }
};

TEST_F(Page, StyleSheetIsTheThirtyOneLinesByteForByte) {
    // Each array entry is one line of the sheet. Neighbouring literals without a comma between
    // them are joined by the compiler, so the breaks inside an entry are not part of the CSS.
    const char* lines[] = {
        "*{box-sizing:border-box}",
        "body{margin:0;font-family:\"Segoe UI\",\"Microsoft "
        "YaHei\",system-ui,sans-serif;color:#1f2328;background:#fff;line-height:1.75}",
        ".layout{display:flex;min-height:100vh}",
        ".toc{width:280px;flex:none;border-right:1px solid #e6e6e6;padding:16px "
        "12px;position:sticky;top:0;height:100vh;overflow:auto;background:#fafafa}",
        ".toc-title{font-size:13px;color:#8a8a8a;letter-spacing:2px;margin-bottom:8px}",
        ".toc details{margin:2px 0}",
        ".toc summary{cursor:pointer;font-weight:600;font-size:14px;padding:3px "
        "4px;border-radius:4px;list-style-position:inside}",
        ".toc a{color:#1f2328;text-decoration:none}",
        ".toc a:hover{color:#0b6bcb}",
        ".toc .branch{margin-left:11px;border-left:1px solid #e3e3e3;padding-left:5px}",
        ".toc .heads{padding-left:14px}",
        ".toc .heads a{display:block;color:#555;font-size:13px;padding:1px 4px;border-radius:3px}",
        ".toc .leaf{padding:2px 4px}",
        ".badge{font-size:11px;color:#b26a00;background:#fff3e0;border-radius:3px;padding:0 "
        "5px;margin-left:6px;font-weight:400}",
        "main{flex:1;padding:28px 40px;min-width:0}",
        ".doc-title{font-size:24px;margin:0 0 4px;padding-bottom:8px;border-bottom:2px solid #eee}",
        "section{margin-bottom:36px}",
        "h1{font-size:22px}h2{font-size:19px}h3{font-size:17px}h4{font-size:15.5px}h5{font-size:14.5px}"
        "h6{font-size:13.5px;color:#555}",
        "p{margin:6px 0}",
        "img{max-width:100%;border-radius:4px;border:1px solid #eee}",
        "pre{background:#f6f8fa;border:1px solid #e6e6e6;border-radius:6px;padding:10px "
        "12px;overflow:auto;font-size:13px}",
        "code{font-family:Consolas,Menlo,monospace}",
        "hr{border:none;border-top:1px solid #ddd;margin:18px 0}",
        ".img-missing{color:#b3402f;background:#fdf0ef;border-left:3px solid #d9534f;padding:4px "
        "10px;font-size:13px}",
        ".no-toc main{max-width:880px;margin:0 auto}",
        "@media (max-width:760px){",
        "  .layout{display:block}",
        "  .toc{position:static;width:auto;height:auto;max-height:40vh;border-right:none;"
        "border-bottom:1px solid #e6e6e6}",
        "  main{padding:18px 16px}",
        "}",
        "@media print{.toc{display:none}main{padding:0;max-width:none}section{margin-bottom:24px}"
        ".doc-title{font-size:20pt}}",
    };
    // The sheet starts with a newline, which puts its first rule on a line of its own after the
    // style tag.
    std::string expected = "\n";
    for (const char* line : lines) expected.append(line).append("\n");
    // A comma lost in the array would silently join two lines; this count catches it. The count
    // and the size test the expected text itself, before it is compared with the real sheet.
    EXPECT_EQ(std::size(lines), 31u);
    EXPECT_EQ(expected.size(), 2014u);
    EXPECT_EQ(export_html::style_sheet(), expected);
}

// Plan & Do, with one heading, an open child without headings and a closed
// child that has one heading.
ExportNode fixture() {
    // The fields are title, id, body, headings, children and closed. Topic titles are raw text
    // that the page must escape, while heading titles and bodies are already HTML and must go
    // through unchanged: R&amp;D must not turn into R&amp;amp;D.
    ExportNode root{"Plan & Do", "t1", "<h1 id=\"t1-h1\">Goals</h1>\n", {{"t1-h1", "Goals", 1}}, {}, false};
    root.children.push_back({"Open <one>", "t2", "<p>x</p>\n", {}, {}, false});
    root.children.push_back(
        {"Done", "t3", "<h2 id=\"t3-h1\">R&amp;D</h2>\n", {{"t3-h1", "R&amp;D", 2}}, {}, true});
    return root;
}

// Takes the title already escaped. The style sheet comes from the code under test, since its
// content has a test of its own.
std::string page_head(const char* lang, const char* title) {
    return std::string("<!DOCTYPE html>\n<html lang=\"") + lang +
           "\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width, "
           "initial-scale=1\">\n<title>" +
           title + "</title>\n<style>" + std::string(export_html::style_sheet()) +
           "</style>\n</head>\n<body>\n";
}

// The sections are siblings, not nested: those of the children follow the closed section of the
// parent. The badge stands inside the title heading, and only for the closed topic.
const char* kSections =
    "<section id=\"t1\"><h1 class=\"doc-title\">Plan &amp; Do</h1>\n<h1 id=\"t1-h1\">Goals</h1>\n</section>\n"
    "<section id=\"t2\"><h1 class=\"doc-title\">Open &lt;one&gt;</h1>\n<p>x</p>\n</section>\n"
    "<section id=\"t3\"><h1 class=\"doc-title\">Done<span class=\"badge\">Closed</span></h1>\n"
    "<h2 id=\"t3-h1\">R&amp;D</h2>\n</section>\n";

TEST_F(Page, WholePageWithContents) {
    // The open child has neither headings nor children and becomes a plain leaf. The closed child
    // has no children either, but its one heading is enough for a details block. Headings come
    // before the branch that holds the subtopics.
    const std::string expected =
        page_head("en", "Plan &amp; Do") +
        "<div class=\"layout\"><nav class=\"toc\"><div class=\"toc-title\">Contents</div>"
        "<details open><summary><a href=\"#t1\">Plan &amp; Do</a></summary>"
        "<div class=\"heads\"><a class=\"h1\" style=\"padding-left:0px\" href=\"#t1-h1\">Goals</a>\n</div>"
        "<div class=\"branch\"><div class=\"leaf\"><a href=\"#t2\">Open &lt;one&gt;</a></div>\n"
        "<details open><summary><a href=\"#t3\">Done</a><span class=\"badge\">Closed</span></summary>"
        "<div class=\"heads\"><a class=\"h2\" style=\"padding-left:10px\" href=\"#t3-h1\">R&amp;D</a>\n</div>"
        "</details>\n</div></details>\n</nav><main>" +
        kSections + "</main></div>\n</body>\n</html>\n";
    EXPECT_EQ(export_html::build_html_page(fixture(), true), expected);
}

// With false the nav is missing and the layout gets the no-toc class; the sections are the same as
// on the page with contents.
TEST_F(Page, WholePageWithoutContents) {
    const std::string expected = page_head("en", "Plan &amp; Do") + "<div class=\"layout no-toc\"><main>" +
                                 kSections + "</main></div>\n</body>\n</html>\n";
    EXPECT_EQ(export_html::build_html_page(fixture(), false), expected);
}

TEST_F(Page, ALoneTopicWithoutHeadingsHasNoContents) {
    const ExportNode lone{"Solo", "t1", "<p>only text</p>\n", {}, {}, false};
    // True only asks for contents. With no heading and no child the list would hold nothing but
    // the topic itself, so the page takes the no-toc form.
    const std::string page = export_html::build_html_page(lone, true);
    EXPECT_NE(page.find("<div class=\"layout no-toc\"><main><section id=\"t1\">"), std::string::npos);
    // The search is for the tag, since the word toc also occurs in the style sheet of a page
    // without contents.
    EXPECT_EQ(page.find("<nav"), std::string::npos);
}

TEST_F(Page, ChineseTextsAndLanguage) {
    i18n::set_ui_language(0);
    const std::string page = export_html::build_html_page(fixture(), true);
    // Searching backwards from position 0 can match only at the start, so this compares the whole
    // head, including lang="zh".
    EXPECT_EQ(page.rfind(page_head("zh", "Plan &amp; Do"), 0), 0u);
    EXPECT_NE(page.find("<div class=\"toc-title\">目录</div>"), std::string::npos);
    // The badge is written in two places, in the section title here and in the contents entry
    // below, and both must follow the language.
    EXPECT_NE(page.find("Done<span class=\"badge\">已关闭</span></h1>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"#t3\">Done</a><span class=\"badge\">已关闭</span></summary>"),
              std::string::npos);
}

TEST_F(Page, DeepHeadingsIndentByLevel) {
    // Level 6 directly after level 1: the indent comes from the level alone, ten pixels for each
    // level below the first, so 0 and 50. The place in the list and the skipped levels play no
    // part.
    ExportNode node{"T", "t1", "", {{"t1-h1", "a", 1}, {"t1-h2", "b", 6}}, {}, false};
    std::string toc;
    export_html::write_html_toc(node, toc);
    EXPECT_EQ(toc,
              "<details open><summary><a href=\"#t1\">T</a></summary><div class=\"heads\">"
              "<a class=\"h1\" style=\"padding-left:0px\" href=\"#t1-h1\">a</a>\n"
              "<a class=\"h6\" style=\"padding-left:50px\" href=\"#t1-h2\">b</a>\n</div></details>\n");
}

}  // namespace
