/*
 * Checks the text side of image references, with no file access. extract_image_refs lists the
 * targets in a note, is_image_name and is_bare_image_name judge a single name, and
 * rewrite_image_ref puts a new name in place of an old one. Extracting and rewriting both trim
 * white space around a target, so a reference written with spaces is still found when its image is
 * renamed.
 */
#include "storage/assets/image_refs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using storage::extract_image_refs;
using Refs = std::vector<std::string>;

// A target counts only when "(" directly follows the "]" and a ")" closes it. Trimming includes
// the full-width space U+3000, and a target that is empty after trimming is dropped. Repeats keep
// their first position, and names differing only in case stay separate. Code fences get no special
// treatment.
TEST(ImageRefs, ScannerFindsDistinctTrimmedTargetsInOrder) {
    struct Case {
        const char* text;
        Refs want;
    } cases[] = {
        {"![a](x.png) and ![b]( x.png ) then ![c](y.gif)", {"x.png", "y.gif"}},
        {"![a] (x.png)", {}},
        {"![a](x.png", {}},
        {"![a]b](c) then ![d](e.png)", {"e.png"}},
        {"![](a.png){640,480}", {"a.png"}},
        {"```\n![code](in-fence.png)\n```", {"in-fence.png"}},
        // The ")" search crosses lines: the unclosed first target swallows the second construct.
        {"![a](x.png\n![b](y.png)", {"x.png\n![b](y.png"}},
        {"![a]()![b](z.bmp)", {"z.bmp"}},
        {"![a](   )![b](z.bmp)", {"z.bmp"}},
        {"![a]", {}},
        {"no images here", {}},
        {"![图](图片/猫.png) ![😀](\u3000😀.webp\u3000)", {"图片/猫.png", "😀.webp"}},
        {"![a](X.png)![b](x.png)", {"X.png", "x.png"}},
        {"![a](C:\\pics\\p.jpg)", {"C:\\pics\\p.jpg"}},
    };
    for (const auto& c : cases) EXPECT_EQ(extract_image_refs(c.text), c.want) << c.text;
}

TEST(ImageRefs, ImageNamesByExtensionOfTheLastComponent) {
    struct Case {
        const char* name;
        bool image;
        // Bare is the stricter test: an image name with no folder, no drive and no ".." anywhere.
        // That is why a..b.png is an image but not bare.
        bool bare;
    } cases[] = {
        {"20250102-093015.png", true, true},
        {"A.PNG", true, true},
        {"a.JpEg", true, true},
        {"a.jpg", true, true},
        {"a.gif", true, true},
        {"a.bmp", true, true},
        {"a.webp", true, true},
        {"猫.png", true, true},
        {"a.tiff", false, false},
        {"x.txt", false, false},
        {"png", false, false},
        {".png", false, false},
        {"a.", false, false},
        {"..", false, false},
        {"", false, false},
        {"sub/", false, false},
        {"assets/x.png", true, false},
        {"sub\\x.png", true, false},
        {"../x.png", true, false},
        {"a..b.png", true, false},
        {"C:\\x.png", true, false},
        {"C:x.png", true, false},
        {"x.png:stream", false, false},
        {"a.png.txt", false, false},
        {"a.\xFF", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storage::is_image_name(c.name), c.image) << c.name;
        EXPECT_EQ(storage::is_bare_image_name(c.name), c.bare) << c.name;
    }
}

// The whole trimmed target must equal the old name, so xx.png and x.png.bak stay. Only "](" is
// needed in front, not "![", and one inside another target matches too. The replacement drops the
// surrounding white space, while an unclosed target is left as it is.
TEST(ImageRefs, RewriteMatchesTargetsAsTheScannerReadsThem) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"![a](x.png) ![b]( x.png ) ![c](y.png)", "![a](x-1.png) ![b](x-1.png) ![c](y.png)"},
        {"see ](x.png) too", "see ](x-1.png) too"},
        {"![a](xx.png) ![b](x.png.bak)", "![a](xx.png) ![b](x.png.bak)"},
        {"![a](sub](x.png)", "![a](sub](x-1.png)"},
        {"![中](\tx.png\n)", "![中](x-1.png)"},
        {"![a](x.png", "![a](x.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storage::rewrite_image_ref(c.text, "x.png", "x-1.png"), c.want) << c.text;
}
