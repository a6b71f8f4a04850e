/*
 * Lays out a four-line note with a real font set and image files on disk, then checks line widths,
 * image sizes and the cache entries left behind. Expected text widths come from the same measurer
 * and fonts that the layout used, so the checks don't depend on which fonts are installed.
 */
#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "editor/fonts/font_set.h"
#include "editor/fonts/layout_lines_gdi.h"
#include "editor/fonts/text_measurer.h"
#include "editor/images/image_cache.h"
#include "support/fixture.h"

namespace {

TEST(LayoutWithFonts, MeasuresWithTheGroupFontsAndSizesImagesFromTheirFiles) {
    testing_support::TempDir dir;
    // A 3 × 2 BMP beside the note, written byte by byte.
    std::string bmp = "BM";
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    // File size is 54 header bytes plus 24 pixel bytes: a row of 3 pixels at 3 bytes takes 9,
    // padded to 12, times 2 rows. The explicit length 4 keeps the string from ending at its first
    // zero byte.
    bmp += le32(54 + 24) + le32(0) + le32(54) + le32(40) + le32(3) + le32(2) +
           std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(24) + le32(2835) + le32(2835) + le32(0) +
           le32(0) + std::string(24, '\x7f');
    testing_support::write_file(dir / "topics/pic.bmp", bmp);

    editor::FontSet fonts = editor::build_font_set(96, 12.0f, "");
    editor::TextMeasurer measurer;
    editor::EditorState state;
    editor::bind_document(state, dir / "topics/note.txt", dir / "topics");
    editor::load_text(state, "# 标题\n中文 **b**\n![](pic.bmp)\n![](missing.png)");
    editor::TextLayoutParams p;
    p.view_w = 800;
    p.view_h = 600;
    p.padding = 8;
    p.line_height = fonts.line_height;
    p.scale = 1.5f;
    state.view_width = p.view_w;
    state.view_height = p.view_h;
    editor::layout_lines(state, measurer, fonts, p);

    ASSERT_EQ(state.lines.size(), 4u);
    const editor::VisualLine& heading = state.lines[0];
    EXPECT_EQ(heading.heading, 1);
    EXPECT_EQ(heading.height, fonts.groups[1].line_height);
    EXPECT_EQ(heading.width, measurer.text_width(fonts.groups[1].bold, "# 标题"));
    const editor::VisualLine& body = state.lines[1];
    // The asterisks add no width; only the b between them is measured, in bold.
    EXPECT_EQ(body.width,
              measurer.text_width(fonts.body_normal, "中文 ") + measurer.char_width(fonts.body_bold, U'b'));
    EXPECT_EQ(body.x[3], measurer.text_width(fonts.body_normal, "中文 "));
    ASSERT_TRUE(state.lines[2].image);
    EXPECT_EQ(state.lines[2].image->display_width, 5);  // 3 × 1.5, rounded half away from zero
    EXPECT_EQ(state.lines[2].image->display_height, 3);
    ASSERT_TRUE(state.lines[3].image);
    // 784 is the view width less padding on both sides, 800 - 2 × 8. Unscaled that is about
    // 522.67, less 32 gives 490.67, and scaled back it is 736.
    EXPECT_EQ(state.lines[3].image->display_width, static_cast<int>((784 / 1.5f - 32) * 1.5f + 0.5f));
    // The layout left cache entries behind: a size for the readable file, a failure for the missing one.
    EXPECT_EQ(state.image_cache->entries.at(dir / "topics/pic.bmp").natural, (editor::ImageSize{3, 2}));
    EXPECT_TRUE(state.image_cache->entries.at(dir / "topics/missing.png").failed);

    // Loading another text empties the cache.
    editor::load_text(state, "x");
    EXPECT_TRUE(state.image_cache->entries.empty());
    // Moving hands the set over, so this comes after the last measurement with its fonts.
    editor::release_font_set(std::move(fonts));
}

}  // namespace
