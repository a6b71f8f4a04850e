/*
 * Exports small topic trees from real files and checks the resulting nodes, the embedded images
 * and the finished HTML file. Tests write their files under the fixture's folder, then call run,
 * which turns a topic path into a tree of ExportNode values. The fixture's counter numbers the
 * topics and its cache holds the encoded images, so both can be inspected after a run. The last
 * tests go through write_topic_html instead, which takes neither of them and reports failure as a
 * status.
 */
#include "export_html/export_tree.h"

#include <string>

#include <gtest/gtest.h>

#include "export_html/export_file.h"
#include "export_html/page.h"
#include "i18n/texts.h"
#include "topics/topic_fixture.h"

namespace {

using namespace std::string_literals;

// The s suffix keeps the zero bytes: it takes the length from the literal, while a plain C string
// would end at the first zero.
const std::string kPng = "\x89PNG\r\n\x1a\n"s + "\x00\x00\x00\rIHDR fake"s;
// Base64 of kPng: 21 bytes make seven groups of three, so 28 characters without padding.
const std::string kPngBase64 = "iVBORw0KGgoAAAANSUhEUiBmYWtl";
const std::string kJpeg = "\xff\xd8\xff\xe0 jpeg"s;

class ExportTree : public topic_test::StorageTest {
protected:
    void SetUp() override {
        // The override hides the base version, so the storage fixture has to be set up by this
        // explicit call.
        StorageTest::SetUp();
        i18n::set_ui_language(1);
    }

    export_html::ExportNode run(const storage::TopicPath& path) {
        // Restarts the numbering so that the exported root is t1 in each run. The cache is left as
        // it is.
        counter_ = 0;
        return export_html::export_topic_html(storage_, path_of_topics(), path, cache_, counter_);
    }
    std::filesystem::path path_of_topics() const { return path("topics"); }

    export_html::DataUriCache cache_;
    std::uint64_t counter_ = 0;
};

// Open siblings come newest first and closed ones after them. Shut has a later first time than
// Older (May against February 2024) and still comes last, so being closed outweighs the time.
TEST_F(ExportTree, SubtopicsInPreOrderOpenBeforeClosed) {
    file("topics/Root.txt", "# R\nroot text");
    file("topics/Root/Newer.txt", "newer");
    file("topics/Root/Newer/Leaf.txt", "# L1\n## L2");
    file("topics/Root/Older.txt", "older");
    // The folders Closed/2024/Q2 mark the topic as closed and are no topics themselves: Shut
    // appears as a direct child of Root.
    file("topics/Root/Closed/2024/Q2/Shut.txt", "shut");
    file("topics/Root/Closed/2024/Q2/Shut/Inner.txt", "inner");
    set_times("topics/Root/Newer.txt", "2025-02-01T09:00:00+08:00");
    set_times("topics/Root/Older.txt", "2024-02-01T09:00:00+08:00");
    set_times("topics/Root/Closed/2024/Q2/Shut.txt", "2024-05-01T09:00:00+08:00",
              "2024-05-02T09:00:00+08:00");

    const auto root = run({"Root"});
    // One number for each of the six topics. A topic is numbered before its children, so Leaf
    // takes t3 and Older, the next sibling of Newer, gets t4.
    EXPECT_EQ(counter_, 6u);
    EXPECT_EQ(root.title, "Root");
    EXPECT_EQ(root.id, "t1");
    EXPECT_EQ(root.body, "<h1 id=\"t1-h1\">R</h1>\n<p>root text</p>\n");
    EXPECT_FALSE(root.closed);
    ASSERT_EQ(root.children.size(), 3u);
    const auto& newer = root.children[0];
    EXPECT_EQ(newer.title, "Newer");
    EXPECT_EQ(newer.id, "t2");
    ASSERT_EQ(newer.children.size(), 1u);
    EXPECT_EQ(newer.children[0].id, "t3");
    ASSERT_EQ(newer.children[0].headings.size(), 2u);
    EXPECT_EQ(newer.children[0].headings[1].id, "t3-h2");
    EXPECT_EQ(root.children[1].title, "Older");
    EXPECT_EQ(root.children[1].id, "t4");
    const auto& shut = root.children[2];
    EXPECT_EQ(shut.title, "Shut");
    EXPECT_EQ(shut.id, "t5");
    EXPECT_TRUE(shut.closed);
    ASSERT_EQ(shut.children.size(), 1u);
    EXPECT_EQ(shut.children[0].body, "<p>inner</p>\n");
    EXPECT_EQ(shut.children[0].id, "t6");
    // Closed is a property of the topic itself; a child below a closed topic does not inherit it.
    EXPECT_FALSE(shut.children[0].closed);

    // The sections follow the same order, one flat sequence.
    std::string sections;
    export_html::write_html_sections(root, sections);
    std::size_t last = 0;
    for (const char* id : {"t1", "t2", "t3", "t4", "t5", "t6"}) {
        const std::size_t at = sections.find("<section id=\""s + id + "\">");
        ASSERT_NE(at, std::string::npos) << id;
        // Not a strict comparison, because the section of t1 may stand at offset 0, where last
        // starts.
        EXPECT_GE(at, last) << id;
        last = at;
    }
    EXPECT_NE(sections.find("Shut<span class=\"badge\">Closed</span></h1>"), std::string::npos);
}

TEST_F(ExportTree, AnUnreadableTopicIsEmptyAndItsChildrenStillCome) {
    // The byte 0xFF cannot occur in UTF-8, so the text cannot be decoded. The topic keeps its
    // place with an empty body, and the export goes on to its children.
    file("topics/Bad.txt", "\xff\xfe not utf-8");
    file("topics/Bad/Child.txt", "child");
    const auto root = run({"Bad"});
    EXPECT_EQ(root.body, "");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].body, "<p>child</p>\n");
}

TEST_F(ExportTree, AClosedTopicExportedByItselfShowsTheBadge) {
    file("topics/Closed/2023/Q4/R&D's 计划.txt", "x");
    // The path names the topic without its Closed/2023/Q4 folders; the storage still finds it
    // there.
    const auto root = run({"R&D's 计划"});
    EXPECT_TRUE(root.closed);
    const std::string page = export_html::build_html_page(root, true);
    EXPECT_NE(page.find("<title>R&amp;D&#39;s 计划</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1 class=\"doc-title\">R&amp;D&#39;s 计划<span class=\"badge\">Closed</span></h1>"),
              std::string::npos);
    // Contents were asked for, but a topic without headings and children gets none. Both class
    // names are searched together because the style sheet contains .no-toc too.
    EXPECT_NE(page.find("layout no-toc"), std::string::npos);
}

TEST_F(ExportTree, ImagesAreEmbeddedOnceAndByContent) {
    file("topics/Pics.txt", "![a](shot.png){120,80}\n![b](copy.jpg)\n![c](assets/logo.gif)\n![d](shot.png)");
    file("topics/Pics/Sub.txt", "![again](../shot.png)\n![e](mine.png)");
    file("topics/shot.png", kPng);
    file("topics/copy.jpg", kPng);  // the same bytes under another name
    file("topics/assets/logo.gif", kJpeg);
    file("topics/Pics/mine.png", kPng);
    const auto root = run({"Pics"});
    const std::string uri = "data:image/png;base64," + kPngBase64;
    // copy.jpg gives the same image/png URI as shot.png because its bytes are already known from
    // there. logo.gif is labelled image/gif after its name, though its bytes start like a JPEG. Of
    // {120,80} only the width reaches the style.
    EXPECT_EQ(root.body, "<p><img src=\"" + uri + "\" style=\"width:120px\" alt=\"a\"></p>\n" +
                             "<p><img src=\"" + uri + "\" alt=\"b\"></p>\n" +
                             "<p><img src=\"data:image/gif;base64,/9j/4CBqcGVn\" alt=\"c\"></p>\n" +
                             "<p><img src=\"" + uri + "\" alt=\"d\"></p>\n");
    ASSERT_EQ(root.children.size(), 1u);
    // The reference that climbs out of the note's folder is refused, even though shot.png exists
    // inside the topics folder.
    EXPECT_EQ(root.children[0].body,
              "<p class=\"img-missing\">[missing image: ../shot.png]</p>\n<p><img src=\"" + uri +
                  "\" alt=\"e\"></p>\n");
    // Five references were embedded, but they hold only two different contents.
    EXPECT_EQ(cache_.encoded_count(), 2u);
}

TEST_F(ExportTree, ReferencesThatMayNotBeEmbeddedGiveThePlaceholder) {
    file("topics/T.txt");
    file("topics/secret.txt", "password = hunter2");
    file("topics/empty.png", "");
    // Only six of the eight bytes of the PNG signature, so the name fits but the start does not.
    file("topics/broken.png", "\x89PNG\r\n"s);
    file("topics/wrong.png", "GIF is what it says, but not how it starts");
    file("topics/T/deep.png", kPng);
    file("outside.png", kPng);
    const std::string outside = base::utf8::from_path(path("outside.png"));
    const char* refs[] = {"../outside.png",     "a/../../outside.png",
                          "..\\outside.png",    "T/deep.png",
                          "//host/share/x.png", "\\\\host\\share\\x.png",
                          "\\\\?\\C:\\x.png",   "\\\\.\\PhysicalDrive0",
                          "C:outside.png",      "C:/Windows/win.ini",
                          "/etc/passwd.png",    "secret.txt",
                          "empty.png",          "broken.png",
                          "wrong.png",          "nothing-here.png"};
    std::vector<std::string> all(std::begin(refs), std::end(refs));
    // The full path is known only at run time, so it cannot stand in the list above.
    all.push_back(outside);
    for (const std::string& r : all) {
        EXPECT_FALSE(export_html::embed_image(path("topics/T.txt"), path_of_topics(), r, cache_)) << r;
    }
    // A refused reference must leave nothing behind in the cache.
    EXPECT_EQ(cache_.encoded_count(), 0u);
    // The same bytes beside the note are embedded: the refusals above come from the reference.
    file("topics/near.png", kPng);
    EXPECT_TRUE(export_html::embed_image(path("topics/T.txt"), path_of_topics(), "near.png", cache_));
}

TEST_F(ExportTree, AMissingTopicExportsAnEmptySection) {
    // A path without a topic is no error here: the node still takes its number and stays empty.
    const auto root = run({"Nowhere"});
    EXPECT_EQ(root.id, "t1");
    EXPECT_EQ(root.body, "");
    EXPECT_TRUE(root.children.empty());
}

}  // namespace

namespace {

TEST_F(ExportTree, TheFileIsWrittenWholeOverAnOlderOne) {
    file("topics/Trip.txt", "# Day 1\n![p](p.png)");
    file("topics/p.png", kPng);
    file("out/Trip.html", "an older export, much longer than nothing");
    // A neighbour with the same stem and a .tmp ending; the export must not use or remove it while
    // it replaces Trip.html.
    file("out/Trip.tmp", "someone else's file");
    const std::string before = read("topics/Trip.txt");
    ASSERT_TRUE(export_html::write_topic_html(storage_, {"Trip"}, true, path("out/Trip.html")).ok());
    const std::string page = read("out/Trip.html");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    EXPECT_NE(page.find("<nav class=\"toc\">"), std::string::npos);
    EXPECT_NE(page.find("base64," + kPngBase64), std::string::npos);
    // The closing tag at the very end shows that the page was written to its last byte.
    EXPECT_TRUE(page.ends_with("</html>\n"));
    EXPECT_EQ(read("out/Trip.tmp"), "someone else's file");
    EXPECT_EQ(read("topics/Trip.txt"), before);
}

TEST_F(ExportTree, AFolderThatCannotBeWrittenGivesTheWriteError) {
    file("topics/Trip.txt", "x");
    // A plain file takes the name that the output folder needs, so creating the folder must fail.
    // The file has to survive the attempt.
    file("blocked", "a file where the folder should be");
    const base::Status status =
        export_html::write_topic_html(storage_, {"Trip"}, false, path("blocked/Trip.html"));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message,
              "Failed to create the folder: " + base::utf8::quoted_path(path("blocked")));
    // The message names the folder; the underlying reason travels separately in causes.
    EXPECT_FALSE(status.error().causes.empty());
    EXPECT_EQ(read("blocked"), "a file where the folder should be");
}

}  // namespace
