/*
 * Runs short topic texts through the converter and compares the HTML body and the heading list
 * with exact expected values. The convert helper prepares a node with a fixed id and passes
 * fake_images as the image lookup, so the tests need no image files. Body and headings come back
 * in that same node. The fixture sets the interface language before each test, because the text
 * for a missing image depends on it.
 */
#include "export_html/convert.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/texts.h"

namespace {

// Embeds every reference that starts with "ok" as a fake URI.
std::optional<std::string_view> fake_images(const editor::ImageLine& image) {
    // Static because the returned view points into it; a local string would be gone before the
    // converter could read the URI. The next embedded image overwrites it.
    static std::string uri;
    if (image.path.rfind("ok", 0) != 0) return std::nullopt;
    uri = "data:image/png;base64," + image.path;
    return uri;
}

export_html::ExportNode convert(std::string_view text) {
    export_html::ExportNode node;
    // Must be set before the conversion, since heading ids are built from it: t3 gives t3-h1.
    node.id = "t3";
    export_html::convert_topic_text(text, node, &fake_images);
    return node;
}

class Convert : public ::testing::Test {
protected:
    void SetUp() override { i18n::set_ui_language(1); }
};

TEST_F(Convert, EveryLineType) {
    // Many cases sit on the border between two line types: #tag and seven hashes stay paragraph
    // text, an indented # is no heading while an indented fence still opens code, and four dashes
    // are no rule. A fence that is never closed runs to the end of the text, so "never closed" and
    // the two empty lines after it give three newlines.
    const struct {
        const char* text;
        const char* body;
    } cases[] = {
        {"", ""},
        {"one line", "<p>one line</p>\n"},
        {"a\nb\n\nc", "<p>a<br>b</p>\n<p>c</p>\n"},
        {"  spaced  \r\n\tnext\r\n", "<p>spaced<br>next</p>\n"},
        {"**bold** and *it*", "<p>**bold** and *it*</p>\n"},
        {"# Title", "<h1 id=\"t3-h1\">Title</h1>\n"},
        {"#", "<h1 id=\"t3-h1\"></h1>\n"},
        {"###### six", "<h6 id=\"t3-h1\">six</h6>\n"},
        {"####### seven", "<p>####### seven</p>\n"},
        {"#tag", "<p>#tag</p>\n"},
        {"  # indented", "<p># indented</p>\n"},
        {"### Plan ###", "<h3 id=\"t3-h1\">Plan ###</h3>\n"},
        {"#   spaced title  ", "<h1 id=\"t3-h1\">spaced title</h1>\n"},
        {"text\n# H\nmore", "<p>text</p>\n<h1 id=\"t3-h1\">H</h1>\n<p>more</p>\n"},
        {"```cpp\nint a = 1 < 2;\n  indented\n```",
         "<pre><code>int a = 1 &lt; 2;\n  indented\n</code></pre>\n"},
        {"para\n  ```\n# not a heading\n```\nafter",
         "<p>para</p>\n<pre><code># not a heading\n</code></pre>\n<p>after</p>\n"},
        {"```\nnever closed\n\n", "<pre><code>never closed\n\n\n</code></pre>\n"},
        {"~~~\nx", "<p>~~~<br>x</p>\n"},
        {"a\n---\nb", "<p>a</p>\n<hr>\n<p>b</p>\n"},
        {"  ---  ", "<hr>\n"},
        {"----", "<p>----</p>\n"},
        {"\xE2\x94\x80\xE2\x94\x80 14:05 \xE2\x94\x80\xE2\x94\x80", "<hr>\n"},
        {" \xE2\x94\x80 late", "<p>\xE2\x94\x80 late</p>\n"},
        {"![a cat](ok.png)", "<p><img src=\"data:image/png;base64,ok.png\" alt=\"a cat\"></p>\n"},
        {"![](ok.png){320,200}",
         "<p><img src=\"data:image/png;base64,ok.png\" style=\"width:320px\" alt=\"\"></p>\n"},
        {"text\n![x](gone.png)\nmore",
         "<p>text</p>\n<p class=\"img-missing\">[missing image: gone.png]</p>\n<p>more</p>\n"},
        {"中文段落\n第二行", "<p>中文段落<br>第二行</p>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.text).body, c.body) << c.text;
}

TEST_F(Convert, EscapesEveryTextOnce) {
    // The input counts as plain text even where it looks like HTML, so &amp; in a code block comes
    // out as &amp;amp;. Quotes are escaped as well, because the same text can land inside an alt
    // attribute.
    const struct {
        const char* text;
        const char* body;
    } cases[] = {
        {"<script>alert('x')</script>", "<p>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</p>\n"},
        {"# Tom & \"Jerry\"", "<h1 id=\"t3-h1\">Tom &amp; &quot;Jerry&quot;</h1>\n"},
        {"```\n&amp; <b>\n```", "<pre><code>&amp;amp; &lt;b&gt;\n</code></pre>\n"},
        {"![<b>\"it's\" & co</b>](ok.png)",
         "<p><img src=\"data:image/png;base64,ok.png\" alt=\"&lt;b&gt;&quot;it&#39;s&quot; &amp; "
         "co&lt;/b&gt;\"></p>\n"},
        {"![x](<script>&'\".png)",
         "<p class=\"img-missing\">[missing image: &lt;script&gt;&amp;&#39;&quot;.png]</p>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.text).body, c.body) << c.text;
}

TEST_F(Convert, HeadingsAreNumberedWithinTheTopicInTextOrder) {
    // The # line inside the fence takes no number, so Four becomes t3-h3. Its level stays 4
    // although no level 3 comes before it.
    const auto node = convert("# One\ntext\n## Two & more\n```\n# in code\n```\n#### Four");
    ASSERT_EQ(node.headings.size(), 3u);
    const struct {
        const char* id;
        const char* title;
        std::uint64_t level;
    } expected[] = {{"t3-h1", "One", 1}, {"t3-h2", "Two &amp; more", 2}, {"t3-h3", "Four", 4}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(node.headings[i].id, expected[i].id);
        EXPECT_EQ(node.headings[i].title, expected[i].title);
        EXPECT_EQ(node.headings[i].level, expected[i].level);
    }
}

TEST_F(Convert, PlaceholderFollowsTheLanguage) {
    // Overrides the language from SetUp; the next test of this fixture sets it back to 1.
    i18n::set_ui_language(0);
    EXPECT_EQ(convert("![x](a&b.png)").body, "<p class=\"img-missing\">[图片缺失：a&amp;b.png]</p>\n");
}

}  // namespace
