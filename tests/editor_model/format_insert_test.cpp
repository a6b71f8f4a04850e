/*
 * Checks the commands that format text or insert something into it: bold and italic markers,
 * headings, time dividers and images. The cases run a command on a small state and compare the
 * resulting text and caret, and in places the undo stack and the scroll target. Image insertion is
 * covered in stages, from the text of the line through its placement and the extension check to
 * the copy of a real file in a temporary folder. The last test holds the editor's own scan for
 * image references against the one in storage, as both must find the same targets.
 */
#include <gtest/gtest.h>

#include "base/utf8.h"
#include "editor/format_ops.h"
#include "editor/image_refs.h"
#include "editor/insert_ops.h"
#include "editor/undo.h"
#include "i18n/texts.h"
#include "model_fixture.h"
#include "storage/assets/image_refs.h"
#include "support/fixture.h"

namespace {

using model_test::make_state;
using model_test::marked;

// The command looks at the text just outside the selection. If the marker stands on both sides it
// is removed, otherwise it is added, and the selection stays on the same characters: 2 to 6 in "a
// word b" becomes 4 to 8.
TEST(ToggleMarker, AddsAndRemovesAroundTheSelectionKeepingItSelected) {
    struct Case {
        std::string text;
        std::uint64_t anchor;
        std::uint64_t cursor;
        std::string marker;
        std::string want;
    } cases[] = {
        {"a word b", 2, 6, "**", "a **^word|** b"},
        {"a **word** b", 4, 8, "**", "a ^word| b"},
        {"a **word** b", 8, 4, "**", "a ^word| b"},  // the anchor goes to the start
        {"", 0, 0, "*", "*|*"},
        {"****", 2, 2, "**", "|"},              // a second Ctrl+B right after the first
        {"x**中文**", 3, 5, "*", "x*^中文|*"},  // inside bold: one "*" comes off each side
        {"😀", 0, 1, "*", "*^😀|*"},
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor);
        state.anchor = c.anchor;
        editor::toggle_marker(state, c.marker);
        EXPECT_EQ(marked(state), c.want) << c.text << " " << c.marker;
        // Both markers change in a single edit, so one undo takes them back together.
        EXPECT_EQ(state.undo_stack.size(), 1u);
    }
}

// The same level again removes the prefix, another level replaces it. The caret moves with its
// character: in "a\n中文标题" the prefix "## " adds three, so 4 becomes 7. The space after the "#" is
// optional, which is why "#tag" turns into "tag".
TEST(ToggleHeading, SetsChangesOrRemovesThePrefix) {
    struct Case {
        std::string text;
        std::uint64_t cursor;
        int level;
        std::string want;
    } cases[] = {
        {"## Title", 8, 2, "Title|"},
        {"## Title", 8, 1, "# Title|"},
        {"Title", 5, 3, "### Title|"},
        {"#tag", 4, 1, "tag|"},
        {"Title", 0, 0, "# |Title"},  // level 0 counts as 1; a caret in the prefix goes after it
        {"## Title", 1, 4, "#### |Title"},
        {"####### x", 9, 6, "# x|"},  // seven "#": six of them are the prefix
        {"a\n中文标题", 4, 2, "a\n## 中文|标题"},
        {"a\r\n## b\r\n", 7, 2, "a\r\nb|\r\n"},
        {"  # x", 5, 1, "#  # x|"},  // no "#": the first space counts as the prefix's space
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor);
        editor::toggle_heading(state, c.level);
        EXPECT_EQ(marked(state), c.want) << c.text << " level " << c.level;
    }
}

base::datetime::DateTime at(int h, int m, int s) {
    base::datetime::DateTime t;
    t.date = {2025, 1, 2};
    t.hour = h;
    t.minute = m;
    t.second = s;
    return t;
}

// Must stay the text form of at(9, 30, 15), because the insertion test compares the two.
const std::string kStamp = "2025-01-02 09:30:15";

std::string rules(int n) {
    std::string out;
    // The rule character takes three bytes in UTF-8, so std::string(n, ch) cannot build the run.
    for (int i = 0; i < n; ++i) out += "─";
    return out;
}

TEST(TimeDivider, IsOneHundredCharactersWithTheShorterRunFirst) {
    const std::string line = editor::time_divider_line(kStamp);
    // 100 less the stamp's 19 characters and two spaces leaves 79, which splits into 39 and 40. A
    // text too long for any rule, as with 99 characters below, keeps just its two spaces.
    EXPECT_EQ(line, rules(39) + " " + kStamp + " " + rules(40));
    EXPECT_EQ(editor::char_count(line), 100u);
    EXPECT_EQ(editor::time_divider_line(std::string(99, 'x')), " " + std::string(99, 'x') + " ");
}

// Only the shape counts: at least one rule character on each side, single spaces and digits in the
// right places. The digits are not checked as a date, and the run lengths are free. Anything after
// the last rule, even a CR, makes it no divider.
TEST(TimeDivider, RecognisesOnlyEmptyDividers) {
    struct Case {
        std::string line;
        bool empty;
    } cases[] = {
        {editor::time_divider_line(kStamp), true},
        {"─ 9999-99-99 99:99:99 ─", true},
        {"─ 2025-01-02 09:30:15 ─ ", false},
        {"─ 2025-01-02 09:30:15 ─\r", false},
        {" 2025-01-02 09:30:15 ─", false},
        {"─ 2025-01-02 09:30:1x ─", false},
        {"─ 2025-01-02  09:30:15 ─", false},
        {"─ 2025-01-02 09:30:15 ", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(editor::is_empty_divider(c.line), c.empty) << c.line;
}

// White space at the end of the text is cut first, then an empty divider there is dropped together
// with the blank lines above it. A divider with text typed below it stays, and the new one
// follows.
TEST(TimeDivider, GoesToTheEndAndReplacesAnEmptyDivider) {
    const std::string fresh = editor::time_divider_line(kStamp);
    const std::string old = editor::time_divider_line("2024-12-31 23:59:59");
    const std::string tail(20, '\n');
    struct Case {
        std::string text;
        std::string want;
    } cases[] = {
        {"", fresh + tail},
        {"text\n\n\n" + old + "\n\n\n", "text\n" + fresh + tail},
        {old + "\n\n", fresh + tail},
        {"a\n" + old + "\ntyped \t\r\n\n", "a\n" + old + "\ntyped\n" + fresh + tail},
        {"中文  \n \n", "中文\n" + fresh + tail},
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, 0);
        editor::insert_time_divider(state, at(9, 30, 15));
        EXPECT_EQ(state.text, c.want) << c.text;
        // The tail is 20 line feeds, and the caret goes after the first of them, on the line below
        // the divider. For an empty text that is 120 - 19 = 101.
        EXPECT_EQ(state.cursor, editor::char_count(c.want) - 19);
        EXPECT_EQ(state.scroll_to_char, state.cursor);
    }
    auto state = make_state("", 0);
    editor::insert_time_divider(state, at(9, 30, 15));
    EXPECT_EQ(state.cursor, 101u);
    editor::insert_time_divider(state, at(9, 31, 0));  // twice without typing: replaced
    EXPECT_EQ(state.text, editor::time_divider_line("2025-01-02 09:31:00") + tail);
    // Replacing the empty divider is still an undo step of its own.
    EXPECT_EQ(state.undo_stack.size(), 2u);
}

// Width decides the scale and the height follows: 1600x1200 at a limit of 500 gives 1200 * 500 /
// 1600 = 375. An image narrower than the limit is not enlarged, and without a known size the
// braces are left out.
TEST(ImageLine, ScalesTheNaturalSizeDownToTheLimit) {
    struct Case {
        std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
        float limit;
        std::string want;
    } cases[] = {
        {std::nullopt, 500, "![](图.png)"},
        {{{1600, 1200}}, 500, "![](图.png){500,375}"},
        {{{150, 100}}, 500, "![](图.png){150,100}"},
        {{{300, 100}}, 120, "![](图.png){200,67}"},  // the limit is raised to 200
        {{{4000, 1}}, 400, "![](图.png){400,1}"},    // never below 1
        {{{401, 3}}, 400.5f, "![](图.png){401,3}"},
    };
    for (const auto& c : cases) EXPECT_EQ(editor::image_line_text("图.png", c.size, c.limit), c.want);
}

// Line feeds are added only where one is needed. At the start of a line none goes in front, and
// before an existing CR LF none goes behind, since that pair already ends the image line. A caret
// between CR and LF is handled as if it stood before the CR.
TEST(ImageLine, StandsOnALineOfItsOwn) {
    struct Case {
        std::string text;
        std::uint64_t cursor;
        std::string want;
    } cases[] = {
        {"", 0, "![](a.png)|"},
        {"前后", 1, "前\n![](a.png)\n|后"},
        {"ab\n", 3, "ab\n![](a.png)|"},
        {"ab\ncd", 3, "ab\n![](a.png)\n|cd"},
        {"ab\r\ncd", 2, "ab\n![](a.png)|\r\ncd"},
        {"ab\r\ncd", 3, "ab\n![](a.png)|\r\ncd"},
    };
    for (const auto& c : cases) {
        auto state = make_state(c.text, c.cursor);
        editor::insert_image_line(state, "a.png", std::nullopt, 500);
        EXPECT_EQ(marked(state), c.want) << c.text << " @" << c.cursor;
        EXPECT_EQ(state.scroll_to_char, state.cursor);
        EXPECT_EQ(state.image_refs.back(), "a.png");
    }
}

TEST(ChosenImage, NeedsAKnownExtension) {
    // The message texts depend on the UI language: 1 gives the English ones, 0 the Chinese ones.
    i18n::set_ui_language(1);
    struct Case {
        std::string name;
        std::string ext;  // empty: refused
        std::string message;
    } cases[] = {
        {"photo.JPG", "jpg", ""},
        {"a.b.webp", "webp", ""},
        {"图片.PnG", "png", ""},
        {"notes.txt", "", "Unsupported image format: .txt (png/jpg/jpeg/gif/bmp/webp are supported)"},
        {".png", "", "Unsupported image format: . (png/jpg/jpeg/gif/bmp/webp are supported)"},
        {"noext", "", "Unsupported image format: . (png/jpg/jpeg/gif/bmp/webp are supported)"},
        {"dir/..", "", "Unsupported image format: . (png/jpg/jpeg/gif/bmp/webp are supported)"},
    };
    for (const auto& c : cases) {
        // The names are UTF-8, and a path made straight from a narrow string would read them in
        // the system's code page on Windows. For ".png" and ".." std::filesystem reports no
        // extension, so the message shows a bare dot.
        const auto got = editor::chosen_image_extension(base::utf8::to_path(c.name));
        if (c.ext.empty()) {
            ASSERT_FALSE(got.ok()) << c.name;
            EXPECT_EQ(got.error().text(), c.message);
        } else {
            ASSERT_TRUE(got.ok()) << c.name;
            EXPECT_EQ(*got, c.ext);
        }
    }
    i18n::set_ui_language(0);
    EXPECT_EQ(editor::chosen_image_extension("a.txt").error().text(),
              "不支持的图片格式：.txt（支持 png/jpg/jpeg/gif/bmp/webp）");
}

TEST(InsertImageFile, CopiesUnderAFreshNameAndInsertsItsLine) {
    i18n::set_ui_language(1);
    testing_support::TempDir dir;
    testing_support::write_file(dir / "照片.JPG", "not really a jpeg");
    // The folder does not exist yet, so the call has to create it. The second value is the prefix
    // written before the file name in the text.
    const storage::ImageLocation location{dir / "diary/assets", "assets/"};
    std::filesystem::path sized;
    auto state = make_state("ab", 1);
    const auto status = editor::insert_image_file(
        state, dir / "照片.JPG", location,
        [&](const std::filesystem::path& p) {
            // The size is asked for the copy and not the source, which is also how the test learns
            // the generated name.
            sized = p;
            return std::optional<std::pair<std::uint32_t, std::uint32_t>>({1600, 1200});
        },
        500);
    ASSERT_TRUE(status.ok()) << status.error().text();
    ASSERT_EQ(sized.parent_path(), location.folder);
    const std::string name = base::utf8::from_path(sized.filename());
    EXPECT_TRUE(name.ends_with(".jpg")) << name;
    EXPECT_EQ(testing_support::read_file(sized), "not really a jpeg");
    EXPECT_EQ(state.text, "a\n![](assets/" + name + "){500,375}\nb");

    // A second copy in the same second gets another name.
    ASSERT_TRUE(editor::insert_image_file(state, dir / "照片.JPG", location, nullptr, 500).ok());
    // The scan lists a repeated target once, so two entries prove that the names differ.
    EXPECT_EQ(storage::extract_image_refs(state.text).size(), 2u);
}

TEST(InsertImageFile, ReportsFailuresAndInsertsNothing) {
    i18n::set_ui_language(1);
    testing_support::TempDir dir;
    testing_support::write_file(dir / "notes.txt", "x");
    const storage::ImageLocation location{dir / "imgs", ""};
    auto state = make_state("ab", 1);
    auto status = editor::insert_image_file(state, dir / "notes.txt", location, nullptr, 500);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().text(),
              "Unsupported image format: .txt (png/jpg/jpeg/gif/bmp/webp are supported)");
    // This name passes the extension check and fails only at the copy. The message goes on with
    // the path, so just its beginning is compared.
    status = editor::insert_image_file(state, dir / "missing.png", location, nullptr, 500);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().text().starts_with("Failed to copy the image: \"")) << status.error().text();
    EXPECT_EQ(state.text, "ab");
    EXPECT_TRUE(state.undo_stack.empty());
}

TEST(ImageRefs, EditorScanAgreesWithTheStore) {
    const char* segments[] = {"![", "](", ")", "]", "(",     "a.png", " ",     "\n",
                              "中", "😀",  "!", "[", "{1,2}", "![a](", "b.png)"};
    // A fixed seed makes the same 400 texts on every run. The index comes from the upper bits
    // because the low bits of such a generator repeat quickly, and 15 must match the number of
    // segments.
    std::uint32_t seed = 5;
    int with_refs = 0;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        for (int k = 0; k < 12; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += segments[(seed >> 16) % 15];
        }
        const auto refs = storage::extract_image_refs(text);
        ASSERT_EQ(editor::image_refs_of(text), refs) << text;
        with_refs += refs.empty() ? 0 : 1;
    }
    // Without this, the comparison could pass on empty lists alone.
    EXPECT_GT(with_refs, 100);  // the texts do hold references
}

}  // namespace
