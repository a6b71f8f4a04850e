/*
 * Holds the byte-level rules the HTML export builds on: escaping, hashing image bytes, and telling
 * an image's type. The MIME type comes from the reference's name alone and the signature test from
 * the content alone, so the two can differ for a misnamed file. No function keeps state between
 * calls.
 */
#include "export_html/html_text.h"

namespace export_html {

void append_escaped(std::string& out, std::string_view text) {
    // Start of the run not copied yet, so plain text is appended in whole runs. For "a<b" the '<'
    // appends "a" and "&lt;" and sets this to 2; the tail "b" follows after the loop.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
            case '&':
                entity = "&amp;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            case '"':
                entity = "&quot;";
                break;
            case '\'':
                entity = "&#39;";
                break;
            default:
                continue;
        }
        out.append(text.substr(plain, i - plain));
        out.append(entity);
        plain = i + 1;
    }
    out.append(text.substr(plain));
}

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Unsigned, because a signed byte above 0x7F would be sign-extended and flip the upper bits of
    // the hash. The product is meant to wrap at 64 bits.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string_view image_mime_type(std::string_view reference) {
    const std::size_t slash = reference.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? reference : reference.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot starts a name, not an extension, so ".gif" gives the default.
    if (dot == std::string_view::npos || dot == 0) return "image/png";
    std::string ext(name.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == "jpeg" || ext == "jpg") return "image/jpeg";
    if (ext == "webp") return "image/webp";
    if (ext == "gif") return "image/gif";
    if (ext == "bmp") return "image/bmp";
    return "image/png";
}

bool has_image_signature(std::string_view b) {
    using namespace std::string_view_literals;
    if (b.starts_with("\x89PNG\r\n\x1a\n"sv)) return true;
    if (b.starts_with("\xff\xd8\xff"sv)) return true;
    if (b.starts_with("GIF87a"sv) || b.starts_with("GIF89a"sv)) return true;
    // "BM" alone starts plenty of text files: the info header's size must be one a bitmap has.
    if (b.size() >= 18 && b.starts_with("BM"sv)) {
        const auto u = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
        // The size is little-endian at offset 14: the bytes 28 00 00 00 give 40, a known header
        // size.
        const unsigned header = u(14) | u(15) << 8 | u(16) << 16 | u(17) << 24;
        for (unsigned known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
            if (header == known) return true;
    }
    // Bytes 4 to 7 hold the RIFF chunk's size, which varies, so they are skipped.
    return b.size() >= 12 && b.starts_with("RIFF"sv) && b.substr(8, 4) == "WEBP"sv;
}

}  // namespace export_html
