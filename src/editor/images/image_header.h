#pragma once
// Width and height from the header of a PNG, JPEG, GIF, BMP or WebP file,
// without decoding any pixels.

#include <cstddef>
#include <optional>
#include <string_view>

#include "editor/images/image_format.h"
#include "editor/layout/layout_measure.h"

namespace editor {

struct HeaderRead {
    // None when the header is not one of the format, is cut short, or gives a 0 side.
    std::optional<ImageSize> size;
    // Beyond the bytes given when they ended inside the header: how much of
    // the file's start to read for another try. A JPEG's frame header can
    // lie behind any number of other segments.
    std::size_t wanted = 0;
};

// `head` is the start of the file.
[[nodiscard]] HeaderRead read_header_size(std::string_view head, ImageFormat format);

}  // namespace editor
