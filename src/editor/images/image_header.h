#pragma once
// Width and height from the header of a PNG, JPEG, GIF, BMP or WebP file,
// without decoding any pixels.

#include <cstdint>
#include <istream>
#include <optional>

#include "editor/images/image_format.h"
#include "editor/layout/layout_measure.h"

namespace editor {

// None when the header is not one of `format`, is cut short, or gives a 0 side.
[[nodiscard]] std::optional<ImageSize> read_header_size(std::istream& in, ImageFormat format);

}  // namespace editor
