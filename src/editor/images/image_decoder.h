#pragma once
// PNG, JPEG, GIF, BMP and WebP files through the Windows imaging component.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "editor/images/image_format.h"
#include "editor/layout/layout_measure.h"

namespace editor {

// By the ASCII-folded extension: png, jpg, jpeg, gif, bmp, webp.
[[nodiscard]] std::optional<ImageFormat> format_by_extension(const std::filesystem::path& path);
// By the first bytes of the file.
[[nodiscard]] std::optional<ImageFormat> format_by_signature(const std::uint8_t* bytes, std::size_t count);

// The program uses no network: shares and device paths ("\\host\…",
// "//host/…", "\\?\…", "\\.\…") are never opened.
[[nodiscard]] bool is_network_or_device_path(const std::filesystem::path& path);

// Width and height from the header, the format chosen by the extension alone;
// none when either is 0 or the header cannot be read.
[[nodiscard]] std::optional<ImageSize> read_image_size(const std::filesystem::path& path);

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // R, G, B, A, not premultiplied
};

// The first frame, in 8-bit RGBA, resampled to exactly width × height when
// that differs from its own size. Recognises the format by content, else by
// extension. None on any failure.
[[nodiscard]] std::optional<RgbaImage> decode_image(const std::filesystem::path& path, std::uint32_t width,
                                                    std::uint32_t height);

}  // namespace editor
