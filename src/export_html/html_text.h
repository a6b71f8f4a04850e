#pragma once
// The small text rules of the exported page: escaping, the hash that keys
// the image cache, the MIME type of a reference and the image signatures
// that may be embedded. Pure.

#include <cstdint>
#include <string>
#include <string_view>

namespace export_html {

// & < > " ' replaced by their entities, in that order.
[[nodiscard]] std::string escape_html(std::string_view text);
void append_escaped(std::string& out, std::string_view text);

// 64-bit FNV-1a of the bytes.
[[nodiscard]] std::uint64_t fnv1a64(std::string_view bytes);

// From the extension of the reference's file name, in ASCII lower case;
// "image/png" for anything unknown or no extension.
[[nodiscard]] std::string_view image_mime_type(std::string_view reference);

// The bytes begin with a PNG, JPEG, GIF, BMP or WebP signature. Only such
// files are embedded, so that no other file of the disk lands in a page
// that is passed around.
[[nodiscard]] bool has_image_signature(std::string_view bytes);

}  // namespace export_html
