/*
 * Encodes bytes as Base64 text and checks text against bytes by encoding them again. Full groups
 * of three bytes go through a fast loop in append_base64, and the one or two bytes left over go
 * through encode_group, which adds the padding. The check uses encode_group throughout, with a
 * four-character buffer instead of a whole string.
 */
#include "base/base64.h"

#include <cstdint>

namespace base {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The four characters of one group of up to three bytes.
void encode_group(const unsigned char* in, std::size_t n, char* out) {
    // Missing bytes count as zero bits: the single byte "M" (0x4D) gives the indexes 19 and 16,
    // hence "TQ==".
    const std::uint32_t v = (std::uint32_t{in[0]} << 16) | (n > 1 ? std::uint32_t{in[1]} << 8 : 0u) |
                            (n > 2 ? std::uint32_t{in[2]} : 0u);
    out[0] = kAlphabet[(v >> 18) & 63];
    out[1] = kAlphabet[(v >> 12) & 63];
    out[2] = n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out[3] = n > 2 ? kAlphabet[v & 63] : '=';
}

}  // namespace

void append_base64(std::string& out, std::string_view bytes) {
    const std::size_t start = out.size();
    out.resize(start + base64_length(bytes.size()));
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // Taken after the resize, which may move the buffer. For the same reason `bytes` must not view
    // `out` itself.
    char* dst = out.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, dst += 4) {
        const std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        // No mask is needed: v holds 24 bits, so this index is at most 63.
        dst[0] = kAlphabet[v >> 18];
        dst[1] = kAlphabet[(v >> 12) & 63];
        dst[2] = kAlphabet[(v >> 6) & 63];
        dst[3] = kAlphabet[v & 63];
    }
    if (i < bytes.size()) encode_group(in + i, bytes.size() - i, dst);
}

std::string base64(std::string_view bytes) {
    std::string out;
    append_base64(out, bytes);
    return out;
}

bool is_base64_of(std::string_view encoded, std::string_view bytes) {
    // Equal lengths also keep each four-character compare below inside `encoded`.
    if (encoded.size() != base64_length(bytes.size())) return false;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char group[4];
    for (std::size_t i = 0, j = 0; i < bytes.size(); i += 3, j += 4) {
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        encode_group(in + i, n, group);
        if (encoded.compare(j, 4, group, 4) != 0) return false;
    }
    return true;
}

}  // namespace base
