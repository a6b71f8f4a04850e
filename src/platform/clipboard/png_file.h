#pragma once
// Storing a pasted image: PNG bytes written as they are, or RGBA pixels
// encoded as an 8-bit RGBA PNG through the Windows imaging component.

#include <cstdint>
#include <filesystem>
#include <span>

#include "base/error.h"
#include "platform/clipboard/dib.h"

namespace platform::clipboard {

// Creates or replaces the file with exactly these bytes.
[[nodiscard]] base::Status write_file_bytes(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes);

// Creates or replaces the file; the encoder writes it through an 8 KiB buffer.
// A file already created stays behind when the encoding fails.
[[nodiscard]] base::Status write_png_file(const std::filesystem::path& path, const RgbaPixels& pixels);

}  // namespace platform::clipboard
