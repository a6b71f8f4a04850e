// UTF-8 decoding and the UTF-16 bridge on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "check.h"

namespace utf8 = base::utf8;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Decoding always advances and re-encodes to valid UTF-8.
    std::string decoded;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < bytes.size(); ++count) {
        const std::size_t before = pos;
        const char32_t c = utf8::decode(bytes, pos);
        FUZZ_CHECK(pos > before && pos <= bytes.size());
        FUZZ_CHECK(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
        // byte_offset walks from the start: every index of short texts, not of long ones.
        if (bytes.size() <= 64) FUZZ_CHECK(utf8::byte_offset(bytes, count) == before);
        utf8::append(decoded, c);
    }
    FUZZ_CHECK(utf8::length(bytes) == count);
    FUZZ_CHECK(utf8::byte_offset(bytes, count) == bytes.size());
    FUZZ_CHECK(utf8::is_valid(decoded));
    FUZZ_CHECK(!utf8::is_valid(bytes) || decoded == bytes);

    // Valid text survives the trip through UTF-16.
    const std::wstring wide = utf8::widen(decoded);
    FUZZ_CHECK(utf8::narrow(wide) == decoded);
    FUZZ_CHECK(utf8::narrow_strict(wide).value_or("") == decoded);

    // Any UTF-16 units narrow to valid UTF-8; the strict form only refuses lone halves.
    std::wstring units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    const std::string narrowed = utf8::narrow(units);
    FUZZ_CHECK(utf8::is_valid(narrowed));
    if (const auto strict = utf8::narrow_strict(units)) FUZZ_CHECK(*strict == narrowed);

    const std::string_view trimmed = utf8::trim(decoded);
    FUZZ_CHECK(trimmed.data() >= decoded.data() &&
               trimmed.data() + trimmed.size() <= decoded.data() + decoded.size());
    return 0;
}
