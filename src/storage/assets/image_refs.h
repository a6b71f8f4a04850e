#pragma once
// Image references inside a note's text: the targets of '![alt](target)'.
// Pure text work, no file system.

#include <string>
#include <string_view>
#include <vector>

namespace storage {

// The distinct references of a text, trimmed, in order of first appearance.
[[nodiscard]] std::vector<std::string> extract_image_refs(std::string_view text);

// Whether the last component of a reference or file name has an image
// extension (png, jpg, jpeg, gif, bmp, webp, any ASCII letter case).
[[nodiscard]] bool is_image_name(std::string_view reference);

// A plain image file name: no separator, no "..", no ':', an image extension.
// Only such references are moved or recycled beside their note.
[[nodiscard]] bool is_bare_image_name(std::string_view reference);

// The text with every reference whose trimmed target equals `from` pointed at
// `to` instead; spacing inside the parentheses is not kept.
[[nodiscard]] std::string rewrite_image_ref(std::string_view text, std::string_view from,
                                            std::string_view to);

}  // namespace storage
