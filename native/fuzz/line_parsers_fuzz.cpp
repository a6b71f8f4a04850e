// The image line, fence and heading parsers on any line, and the fence walk
// over any document.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "editor/imageline/image_line.h"
#include "outline/line_kinds.h"

// Splits the input at LF and gives each line to the image, fence and heading parsers on its own,
// then to one fence walk that carries its state from line to line. A parser may refuse a line;
// what it accepts has to stay within the checked bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    outline::FenceWalk walk;
    std::size_t begin = 0;
    // The bound is inclusive so that an empty input still gives one empty line; "a\n" gives "a"
    // and then "" at begin 2, where find returns npos and the loop ends.
    while (begin <= text.size()) {
        const std::size_t lf = text.find('\n', begin);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        const std::string_view line = text.substr(begin, end - begin);

        if (const auto image = editor::parse_image_line(line)) {
            FUZZ_CHECK(image->alt.size() <= line.size() && image->path.size() <= line.size());
            if (image->size) FUZZ_CHECK(image->size->first > 0 && image->size->second > 0);
        }
        if (const auto fence = outline::fence_open(line)) {
            FUZZ_CHECK((fence->ch == '`' || fence->ch == '~') && fence->run >= 3);
            (void)outline::fence_close(line, fence->run, fence->ch);
        }
        if (const auto heading = outline::atx_heading(line)) {
            FUZZ_CHECK(heading->level >= 1 && heading->level <= 6);
            FUZZ_CHECK(heading->title.size() <= line.size());
        }
        const auto step = walk.next(line);
        FUZZ_CHECK(!(step.fence_content && step.heading));
        if (lf == std::string_view::npos) break;
        begin = lf + 1;
    }
    return 0;
}
