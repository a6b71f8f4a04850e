#pragma once
// The image line: "![alt](path)" with an optional "{width,height}" size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace editor {

struct ImageLine {
    std::string alt;   // exactly as written, never trimmed
    std::string path;  // trimmed
    // The display size in device-independent pixels; both above 0.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
};

// `line` is one line without its LF; a trailing CR is allowed. None when the
// line is not an image line.
[[nodiscard]] std::optional<ImageLine> parse_image_line(std::string_view line);

}  // namespace editor
