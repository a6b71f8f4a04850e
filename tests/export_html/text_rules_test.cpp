/*
 * Checks the text rules behind images embedded in an HTML page: Base64 and its comparison,
 * escaping, hashing, and telling image types by name and by leading bytes. These are plain
 * functions run on fixed inputs, mostly from tables. The cache tests at the end join the parts,
 * since a data URI is a MIME type followed by Base64 text.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/base64.h"
#include "export_html/data_uri_cache.h"
#include "export_html/html_text.h"

namespace {

using namespace std::string_literals;

TEST(Base64, MatchesTheRfc4648Vectors) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base::base64(c.in), c.out) << c.in;
        EXPECT_TRUE(base::is_base64_of(c.out, c.in)) << c.in;
    }
}

TEST(Base64, UsesTheStandardAlphabetForHighBytes) {
    // The s suffix keeps the full length; a plain literal would end at its first zero byte. These
    // three bytes split into the six-bit values 62, 63, 62, 63, the last two symbols of the
    // alphabet.
    EXPECT_EQ(base::base64("\xfb\xff\xbf"s), "+/+/");
    EXPECT_EQ(base::base64("\x00\x00\x00"s), "AAAA");
    EXPECT_EQ(base::base64("\xff"s), "/w==");
    std::string appended = "data:";
    base::append_base64(appended, "foo");
    EXPECT_EQ(appended, "data:Zm9v");
}

TEST(Base64, ComparisonTellsEveryDifference) {
    EXPECT_FALSE(base::is_base64_of("Zm9v", "fob"));
    EXPECT_FALSE(base::is_base64_of("Zm9vYg==", "foo"));   // longer text
    // A lenient decoder reads "b" from both Yg== and Yh==, which differ in unused bits alone, so
    // the comparison has to be exact on the text.
    EXPECT_FALSE(base::is_base64_of("Zm9vYh==", "foob"));  // last group only
    EXPECT_FALSE(base::is_base64_of("", "f"));
}

TEST(EscapeHtml, ReplacesTheFiveCharactersOnce) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain 文字", "plain 文字"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"A & B", "A &amp; B"},
        {"&amp;", "&amp;amp;"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it&#39;s"},
        {"&<>\"'", "&amp;&lt;&gt;&quot;&#39;"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(export_html::escape_html(c.in), c.out) << c.in;
}

TEST(Fnv1a64, MatchesKnownHashes) {
    EXPECT_EQ(export_html::fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(export_html::fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(export_html::fnv1a64("foobar"), 0x85944171f73967e8ull);
}

TEST(ImageMimeType, FollowsTheExtensionInAnyCase) {
    // An unknown or absent extension falls back to image/png. A leading dot (.jpg) starts no
    // extension, nor does a dot in a directory name, and both slashes separate directories.
    const struct {
        const char* reference;
        const char* mime;
    } cases[] = {
        {"a.png", "image/png"},     {"a.JPG", "image/jpeg"},     {"dir/a.Jpeg", "image/jpeg"},
        {"a.webp", "image/webp"},   {"a.GIF", "image/gif"},      {"a.bmp", "image/bmp"},
        {"a.tiff", "image/png"},    {"noext", "image/png"},      {".jpg", "image/png"},
        {"x.jpg/pic", "image/png"}, {"x.d\\a.gif", "image/gif"},
    };
    for (const auto& c : cases) EXPECT_EQ(export_html::image_mime_type(c.reference), c.mime) << c.reference;
}

TEST(ImageSignature, AcceptsOnlyTheFiveImageFormats) {
    // "BM" alone would also accept ordinary text such as the "BMW" row below. This head goes on to
    // offset 14, where a BMP holds the size of its info header, here 40 in little-endian order.
    const std::string bmp_head = "BM"s + std::string(12, '\0') + "\x28\x00\x00\x00"s;
    const struct {
        std::string bytes;
        bool image;
    } cases[] = {
        {"\x89PNG\r\n\x1a\n"s + "rest", true},
        {"\x89PNG\r\n"s, false},  // cut inside the signature
        {"\xff\xd8\xff\xe0"s, true},
        {"GIF87a", true},
        {"GIF89a...", true},
        {"GIF90a", false},
        {bmp_head, true},
        {"BMW service notes, 2024", false},
        {"RIFF\x10\x00\x00\x00WEBPVP8 "s, true},
        {"RIFF\x10\x00\x00\x00WAVEfmt "s, false},
        {"", false},
        {"[settings]\npassword = x", false},
        {"MZ\x90\x00"s, false},
    };
    for (const auto& c : cases) EXPECT_EQ(export_html::has_image_signature(c.bytes), c.image) << c.bytes;
}

// Puts all contents under one hash, so that the cache can tell them apart only by comparing bytes.
std::uint64_t same_hash(std::string_view) { return 7; }

TEST(DataUriCache, EncodesEachContentOnceAndKeepsTheFirstMimeType) {
    export_html::DataUriCache cache;
    const std::string first = cache.data_uri("foo", "image/png");
    EXPECT_EQ(first, "data:image/png;base64,Zm9v");
    EXPECT_EQ(cache.data_uri("foo", "image/jpeg"), first);
    EXPECT_EQ(cache.encoded_count(), 1u);
    EXPECT_EQ(cache.data_uri("foob", "image/gif"), "data:image/gif;base64,Zm9vYg==");
    EXPECT_EQ(cache.encoded_count(), 2u);
}

TEST(DataUriCache, CollidingHashesKeepTheirOwnBytes) {
    export_html::DataUriCache cache(&same_hash);
    EXPECT_EQ(cache.data_uri("foo", "image/png"), "data:image/png;base64,Zm9v");
    EXPECT_EQ(cache.data_uri("bar", "image/png"), "data:image/png;base64,YmFy");
    // Asks for "foo" again after "bar" was stored under the same hash: each must still find its
    // own entry and first MIME type.
    EXPECT_EQ(cache.data_uri("foo", "image/gif"), "data:image/png;base64,Zm9v");
    EXPECT_EQ(cache.data_uri("bar", "image/gif"), "data:image/png;base64,YmFy");
    EXPECT_EQ(cache.encoded_count(), 2u);
}

}  // namespace
