// The clipboard bitmap parser on any block: an image it gives has exactly
// its pixels.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "check.h"
#include "platform/clipboard/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = platform::clipboard::parse_dib(std::span<const std::uint8_t>(data, size));
    if (const auto* pixels = std::get_if<platform::clipboard::RgbaPixels>(&result)) {
        FUZZ_CHECK(pixels->width > 0 && pixels->height > 0);
        FUZZ_CHECK(pixels->rgba.size() == std::size_t{pixels->width} * pixels->height * 4);
    }
    return 0;
}
