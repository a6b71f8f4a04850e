#pragma once
// One topic's text as HTML: headings with their ids, paragraphs, fenced
// code, rules and image lines. Emphasis and other inline mark-up stay plain
// text. Pure: the image files are reached through the caller's callback.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/imageline/image_line.h"
#include "export_html/export_node.h"

namespace export_html {

// The data URI of an image line's file, or none when it is not embedded; the
// text needs to live only until the next call.
using ImageSource = std::function<std::optional<std::string_view>(const editor::ImageLine& image)>;

struct ConversionState {
    std::string& body;
    std::vector<ExportHeading>& headings;
    std::string paragraph;
    std::optional<std::string> fence;
    std::uint64_t heading_count = 0;
};

// Appends the pending paragraph to the body and empties it.
void flush_paragraph(ConversionState& state);

// Converts `text` into the node's `body` and `headings`; `node.id` must be set.
void convert_topic_text(std::string_view text, ExportNode& node, const ImageSource& images);

// The placeholder paragraph of an image that is not embedded.
[[nodiscard]] std::string missing_image_html(std::string_view reference);

}  // namespace export_html
