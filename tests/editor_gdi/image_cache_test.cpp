/*
 * Checks the path of a picture from file to screen bitmap: format detection, size from the header,
 * decoding, and the cache that holds the results. Real image files are written with the Windows
 * Imaging Component into a temporary folder, and broken or rare ones are put together byte by
 * byte. The decode threads send results through a channel, and nothing changes in the cache until
 * take_decoded_images collects them on the calling thread. The tests therefore follow the byte
 * total, the in-flight count, the generation and the `loading` and `failed` flags across those
 * calls. COM must be initialised on the test's thread before the fixtures are made, because
 * writing them uses it.
 */
#include "editor/images/image_cache.h"

#include <wincodec.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "editor/images/image_decoder.h"
#include "editor/images/image_header.h"
#include "support/fixture.h"
#include "sys/com_ptr.h"

namespace {

using sys::ComPtr;
using testing_support::TempDir;

// Keeps COM initialised on this thread for one test. Declare it before anything that uses COM, so
// that it is destroyed last.
class ComThread {
public:
    ComThread() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComThread() { CoUninitialize(); }
};

// A 4 × 2 image: the left half opaque red, the right half opaque blue.
std::uint8_t pattern_byte(std::uint32_t x, std::uint32_t, int channel) {
    // B, G, R, A
    const bool red = x < 2;
    switch (channel) {
        case 0:
            return red ? 0 : 255;
        case 1:
            return 0;
        case 2:
            return red ? 255 : 0;
        default:
            return 255;
    }
}

// Writes the pattern with WIC's own encoder for `container`.
bool write_image(const std::filesystem::path& path, const GUID& container, std::uint32_t w = 4,
                 std::uint32_t h = 2) {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.put_void())))
        return false;
    // The size is widened to size_t before multiplying, so the product is not formed in 32 bits.
    std::vector<std::uint8_t> bgra(std::size_t{w} * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) bgra[(y * w + x) * 4 + c] = pattern_byte(x, y, c);
    ComPtr<IWICBitmap> source;
    if (FAILED(factory->CreateBitmapFromMemory(w, h, GUID_WICPixelFormat32bppBGRA, w * 4,
                                               static_cast<UINT>(bgra.size()), bgra.data(), source.put())))
        return false;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    // The order is fixed by the encoder: the stream needs its file before the encoder takes it,
    // and the frame must be initialised before its size is set.
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(container, nullptr, encoder.put())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.put(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(w, h)))
        return false;
    // SetPixelFormat writes back the nearest format the container supports, so `format` has to be
    // read again afterwards. What comes back decides whether the pixels can be written directly or
    // must be converted first.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(frame->SetPixelFormat(&format))) return false;
    ComPtr<IWICBitmapSource> input;
    if (format == GUID_WICPixelFormat32bppBGRA) {
        // `input` releases the pointer it is given, and `source` does the same with its own, so
        // the extra reference pays for the second release.
        source->AddRef();
        input = ComPtr<IWICBitmapSource>(source.get());
    } else {
        ComPtr<IWICPalette> palette;
        ComPtr<IWICFormatConverter> converter;
        // An indexed format stores palette positions and needs a colour table; other formats
        // convert without one. The web palette contains pure red and pure blue, so the pattern
        // keeps its exact colours.
        const bool indexed = format == GUID_WICPixelFormat8bppIndexed;
        if (FAILED(factory->CreatePalette(palette.put())) ||
            FAILED(palette->InitializePredefined(WICBitmapPaletteTypeFixedWebPalette, FALSE)) ||
            FAILED(factory->CreateFormatConverter(converter.put())) ||
            FAILED(converter->Initialize(
                source.get(), format, WICBitmapDitherTypeNone, indexed ? palette.get() : nullptr, 0.0,
                indexed ? WICBitmapPaletteTypeFixedWebPalette : WICBitmapPaletteTypeCustom)))
            return false;
        // The frame must get the same palette the converter used, or the stored positions would
        // stand for other colours.
        if (indexed && FAILED(frame->SetPalette(palette.get()))) return false;
        input = ComPtr<IWICBitmapSource>(converter.get());
        converter->AddRef();
    }
    // The frame has to be committed before the encoder, which then finishes the file.
    return SUCCEEDED(frame->WriteSource(input.get(), nullptr)) && SUCCEEDED(frame->Commit()) &&
           SUCCEEDED(encoder->Commit());
}

// The premultiplied B, G, R, A bytes of one pixel of a decoded bitmap.
std::array<int, 4> pixel(const platform::gdi::DibBitmap& dib, std::uint32_t x, std::uint32_t y) {
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION only for a bitmap made as a DIB section, so this also
    // checks the kind of bitmap.
    EXPECT_EQ(GetObjectW(dib.hbitmap.get(), sizeof section, &section), static_cast<int>(sizeof section));
    const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    // Rows run from the top down with four bytes per pixel and no padding. For pixel (39, 19) of a
    // bitmap 40 wide the offset is (19 × 40 + 39) × 4 = 3196.
    const std::uint8_t* p = bits + (std::size_t{y} * dib.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The 1 × 1 lossless WebP image that feature tests commonly use.
const std::string kWebp1x1 = std::string(
    "RIFF\x1a\x00\x00\x00WEBPVP8L\x0d\x00\x00\x00\x2f\x00\x00\x00\x10\x07\x10\x11\x11\x88\x88\xfe\x07\x00",
    34);

// Computes the checksum that PNG stores after each chunk, one bit at a time. The register starts
// as all ones and is inverted at the end, as the format requires.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // `0u - (crc & 1u)` is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one PNG chunk: length, type, data, checksum. The length counts the data alone, but the
// checksum covers the type as well.
std::string chunk(std::string_view type, std::string_view data) {
    // PNG numbers are big-endian, so the highest byte goes first; each cast keeps the low eight
    // bits.
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const std::string body = std::string(type) + std::string(data);
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc32(body));
}

struct Fixtures {
    // Must stay the first member: the paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    TempDir dir;
    std::filesystem::path png = dir / "a.png";
    std::filesystem::path jpeg = dir / "图片.jpg";
    std::filesystem::path gif = dir / "a.GIF";
    std::filesystem::path bmp = dir / "a.bmp";
    std::filesystem::path png_named_jpeg = dir / "really-png.jpeg";
    std::filesystem::path webp = dir / "a.webp";
    std::filesystem::path text = dir / "not-image.png";
    std::filesystem::path corrupt = dir / "corrupt.png";
    std::filesystem::path huge_header = dir / "huge.png";
    std::filesystem::path missing = dir / "missing.png";
    // Comment segments ahead of the frame header, well past the first 64 KiB.
    std::filesystem::path jpeg_far = dir / "远.jpg";

    // Writes each file except `missing`. The order matters where one file is made from another:
    // `corrupt` reads back the PNG and `jpeg_far` the JPEG. EXPECT is used because a constructor
    // cannot contain ASSERT, which returns.
    Fixtures() {
        EXPECT_TRUE(write_image(png, GUID_ContainerFormatPng));
        EXPECT_TRUE(write_image(jpeg, GUID_ContainerFormatJpeg));
        EXPECT_TRUE(write_image(gif, GUID_ContainerFormatGif));
        EXPECT_TRUE(write_image(bmp, GUID_ContainerFormatBmp));
        EXPECT_TRUE(write_image(png_named_jpeg, GUID_ContainerFormatPng));
        testing_support::write_file(webp, kWebp1x1);
        testing_support::write_file(text, "hello, not a picture");
        std::string png_bytes = testing_support::read_file(png);
        // Keeps the 8-byte PNG signature and replaces the rest, so the file is recognised as PNG
        // and fails only after that.
        testing_support::write_file(corrupt, png_bytes.substr(0, 8) + std::string(200, '\x5a'));
        // A header that claims 60000 × 60000 pixels, then a few bytes of pixel data.
        testing_support::write_file(
            huge_header, "\x89PNG\r\n\x1a\n" +
                             chunk("IHDR", std::string("\x00\x00\xea\x60\x00\x00\xea\x60"
                                                       "\x08\x06\x00\x00\x00",
                                                       13)) +
                             chunk("IDAT", std::string("\x78\x9c\x63\x00\x00", 5)) + chunk("IEND", ""));
        const std::string jpeg_bytes = testing_support::read_file(jpeg);
        std::string comments;
        // Each comment segment is the marker FF FE, then a length of 0xEA62 = 60002, which counts
        // its own two bytes and the 60000 that follow. Four of them take 240,016 bytes and push
        // the frame header far beyond 64 KiB.
        for (int i = 0; i < 4; ++i) comments += std::string("\xff\xfe\xea\x62", 4) + std::string(60000, 'c');
        // The segments go right after the two-byte start marker, the first place where a JPEG may
        // hold them.
        testing_support::write_file(jpeg_far, jpeg_bytes.substr(0, 2) + comments + jpeg_bytes.substr(2));
    }
};

TEST(ImageDecoder, FormatsBySignatureAndExtension) {
    EXPECT_EQ(editor::format_by_extension("x/a.PNG"), editor::ImageFormat::Png);
    EXPECT_EQ(editor::format_by_extension("a.JpEg"), editor::ImageFormat::Jpeg);
    EXPECT_EQ(editor::format_by_extension("a.webp"), editor::ImageFormat::WebP);
    EXPECT_FALSE(editor::format_by_extension("a.txt").has_value());
    // Without a dot the whole text is a file name, not an extension.
    EXPECT_FALSE(editor::format_by_extension("png").has_value());
    const std::uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_EQ(editor::format_by_signature(gif, sizeof gif), editor::ImageFormat::Gif);
    EXPECT_EQ(editor::format_by_signature(reinterpret_cast<const std::uint8_t*>(kWebp1x1.data()), 16),
              editor::ImageFormat::WebP);
    // Two bytes are too few to decide, and the length given must be respected even though more
    // bytes follow in the array.
    EXPECT_FALSE(editor::format_by_signature(gif, 2).has_value());

    for (const char* path :
         {R"(\\host\share\a.png)", "//host/share/a.png", R"(\\?\C:\a.png)", R"(\\.\pipe\a.png)"})
        EXPECT_TRUE(editor::is_network_or_device_path(path)) << path;
    EXPECT_FALSE(editor::is_network_or_device_path(R"(C:\notes\a.png)"));
    EXPECT_FALSE(editor::is_network_or_device_path("a.png"));
}

// Sizes come from the header alone, so the huge PNG reports 60000 × 60000 although its pixel data
// is only a few bytes, and a folder or a missing file simply has no size.
TEST(ImageDecoder, NaturalSizesComeFromTheHeaderByExtension) {
    ComThread com;
    Fixtures f;
    struct Case {
        std::filesystem::path path;
        std::optional<editor::ImageSize> size;
    } cases[] = {
        {f.png, editor::ImageSize{4, 2}},
        {f.jpeg, editor::ImageSize{4, 2}},
        {f.gif, editor::ImageSize{4, 2}},
        {f.bmp, editor::ImageSize{4, 2}},
        {f.png_named_jpeg, std::nullopt},  // the header read trusts the extension
        {f.webp, editor::ImageSize{1, 1}},
        {f.text, std::nullopt},
        {f.corrupt, std::nullopt},
        {f.missing, std::nullopt},
        {f.huge_header, editor::ImageSize{60000, 60000}},
        {f.jpeg_far, editor::ImageSize{4, 2}},
        {f.dir / "a.txt", std::nullopt},
        {f.dir.path(), std::nullopt},  // a folder
    };
    for (const auto& c : cases) EXPECT_EQ(editor::read_image_size(c.path), c.size) << c.path;
}

TEST(ImageDecoder, HeadersReadWithoutDecoding) {
    // `wanted`: bytes that ended inside the header ask for more of the file.
    struct Case {
        // Inputs with zero bytes in a literal are given an explicit length, because a plain C
        // string would end at the first zero.
        std::string bytes;
        editor::ImageFormat format;
        std::optional<editor::ImageSize> size;
        // A total counted from the start of the file, not the number of bytes still to come. 0
        // means the answer is final, with or without a size.
        std::size_t wanted;
    } cases[] = {
        {std::string("GIF89a\x10\x00\x20\x00", 10), editor::ImageFormat::Gif, editor::ImageSize{16, 32}, 0},
        {std::string("GIF89a\x00\x00\x20\x00", 10), editor::ImageFormat::Gif, std::nullopt, 0},
        {std::string("GIF89a\x10", 7), editor::ImageFormat::Gif, std::nullopt, 10},
        {"BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x05\0\0\0\xfd\xff\xff\xff", 12),
         editor::ImageFormat::Bmp, editor::ImageSize{5, 3}, 0},  // top-down rows
        {std::string("RIFF\0\0\0\0WEBPVP8X\0\0\0\0\0\0\0\0\x1f\x03\0\x0f\x02\0", 30),
         editor::ImageFormat::WebP, editor::ImageSize{800, 528}, 0},
        {std::string("\xff\xd8\xff\xe0\x00\x04\x00\x00\xff\xc2\x00\x11\x08\x01\x2c\x02\x58", 17),
         editor::ImageFormat::Jpeg, editor::ImageSize{600, 300}, 0},
        {std::string("\xff\xd8\xff\xda\x00\x04", 6), editor::ImageFormat::Jpeg, std::nullopt, 0},
        {std::string("\xff\xd8\xff\xe0\xff\xff", 6), editor::ImageFormat::Jpeg, std::nullopt, 6 + 0xfffd + 1},
        // A segment that ends exactly where the bytes do: the next marker is wanted.
        {std::string("\xff\xd8\xff\xe1\x00\x04\x00\x00", 8), editor::ImageFormat::Jpeg, std::nullopt, 9},
        {std::string("\xff\xd8\xff\xc0\x00\x11\x08\x01", 8), editor::ImageFormat::Jpeg, std::nullopt, 11},
        {std::string("\xff\xd9", 2), editor::ImageFormat::Jpeg, std::nullopt, 0},
        {"\x89PNG\r\n\x1a\n" + chunk("IHDR", std::string(13, '\0')), editor::ImageFormat::Png, std::nullopt,
         0},
        {"", editor::ImageFormat::Png, std::nullopt, 24},
    };
    // A JPEG segment length includes its own two bytes. In the case with length 0xFFFF the next
    // marker starts at 2 + 2 + 65535 = 65539, and one more byte is wanted to look at it, which is
    // 6 + 0xfffd + 1. A JPEG frame header needs 11 bytes up to the end of the width, a PNG needs
    // 24. Height comes before width in JPEG, and the VP8X fields hold the size less one, so 0x31f
    // gives 800. A zero size, or a scan that starts before a frame header, ends the search.
    for (const auto& c : cases) {
        const editor::HeaderRead read = editor::read_header_size(c.bytes, c.format);
        EXPECT_EQ(read.size, c.size) << testing::PrintToString(c.bytes);
        EXPECT_EQ(read.wanted, c.wanted) << testing::PrintToString(c.bytes);
    }
}

TEST(ImageDecoder, DecodesTheFirstFrameToRgbaAtTheRequestedSize) {
    ComThread com;
    Fixtures f;
    // The PNG with a .jpeg name is in this list because decoding goes by the content, unlike the
    // size reading above.
    for (const auto& path : {f.png, f.gif, f.bmp, f.png_named_jpeg}) {
        const auto same = editor::decode_image(path, 4, 2);
        ASSERT_TRUE(same) << path;
        ASSERT_EQ(same->pixels.size(), 32u);
        EXPECT_EQ((std::vector<int>(same->pixels.begin(), same->pixels.begin() + 4)),
                  (std::vector<int>{255, 0, 0, 255}))
            << path;
        // Bytes 12 to 15 are the fourth pixel, the right end of the first row. Decoded pixels are
        // in R, G, B, A order, while the screen bitmaps use B, G, R, A.
        EXPECT_EQ((std::vector<int>(same->pixels.begin() + 12, same->pixels.begin() + 16)),
                  (std::vector<int>{0, 0, 255, 255}))
            << path;
        // The picture is stretched to the size asked for, without keeping its 2:1 shape. Only the
        // edges are checked, since scaling may blend the colours in the middle.
        const auto wide = editor::decode_image(path, 8, 3);
        ASSERT_TRUE(wide) << path;
        EXPECT_EQ(wide->width, 8u);
        EXPECT_EQ(wide->pixels.size(), 8u * 3 * 4);
        EXPECT_EQ(wide->pixels[0], 255);          // still red at the left edge
        EXPECT_EQ(wide->pixels[7 * 4 + 2], 255);  // blue at the right edge
    }
    const auto jpeg = editor::decode_image(f.jpeg, 4, 2);  // lossy: only near
    ASSERT_TRUE(jpeg);
    EXPECT_GT(jpeg->pixels[0], 200);
    EXPECT_LT(jpeg->pixels[2], 60);
    EXPECT_TRUE(editor::decode_image(f.jpeg_far, 4, 2).has_value());
    // The WebP file has a readable size but no decoded picture here, so a known size does not
    // promise a bitmap. The huge header fails even though only 4 × 2 pixels are asked for.
    for (const auto& path : {f.webp, f.text, f.corrupt, f.missing, f.huge_header})
        EXPECT_FALSE(editor::decode_image(path, 4, 2).has_value()) << path;
}

TEST(ImageDecoder, AFileHeldOpenByAnotherProgramFails) {
    ComThread com;
    Fixtures f;
    // No sharing: every other open of the file fails, as for an unreadable file.
    HANDLE held =
        CreateFileW(f.png.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(editor::read_image_size(f.png).has_value());
    EXPECT_FALSE(editor::decode_image(f.png, 4, 2).has_value());
    CloseHandle(held);
    // With the other handle closed the same file can be read, so these two functions keep no
    // memory of the failure. Remembering is left to the cache.
    EXPECT_TRUE(editor::read_image_size(f.png).has_value());
}

TEST(ImageCache, NaturalSizeIsReadOnceAndFailuresAreRemembered) {
    ComThread com;
    Fixtures f;
    editor::ImageCache cache;
    EXPECT_EQ(editor::image_natural_size(cache, f.png), (editor::ImageSize{4, 2}));
    EXPECT_FALSE(cache.entries.at(f.png).failed);
    EXPECT_FALSE(editor::image_natural_size(cache, f.png_named_jpeg).has_value());
    // A failure leaves an entry too, which keeps a bad file from being opened at each paint.
    EXPECT_TRUE(cache.entries.at(f.png_named_jpeg).failed);
    // Once known, the file is not read again.
    std::filesystem::remove(f.png);
    // The file is gone by now, so the size can only come from the entry.
    EXPECT_EQ(editor::image_natural_size(cache, f.png), (editor::ImageSize{4, 2}));
    EXPECT_FALSE(editor::image_natural_size(cache, R"(\\host\share\a.png)").has_value());
}

// Waits for the decode threads to deliver, taking results in as a paint would.
void wait_for_decodes(editor::ImageCache& cache) {
    // The limit keeps a lost result from hanging the test; callers check in_flight afterwards to
    // see whether the wait succeeded.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (cache.in_flight > 0 && std::chrono::steady_clock::now() < deadline) {
        editor::take_decoded_images(cache);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Starts three decodes and follows them to the end, one good and two that fail.
TEST(ImageCache, DecodeThreadsDeliverBitmapsAndFailures) {
    ComThread com;
    Fixtures f;
    editor::ImageCache cache;
    editor::start_decode(cache, f.png, 40, 20);
    editor::start_decode(cache, f.corrupt, 40, 20);
    editor::start_decode(cache, f.webp, 40, 20);
    EXPECT_EQ(cache.in_flight, 3u);
    // This does not race with the thread: even a finished result stays in the channel until it is
    // taken in, so the entry is still marked as loading.
    EXPECT_TRUE(cache.entries.at(f.png).loading);
    wait_for_decodes(cache);
    ASSERT_EQ(cache.in_flight, 0u);

    const editor::CachedImage& png = cache.entries.at(f.png);
    ASSERT_TRUE(png.bitmap.has_value());
    EXPECT_FALSE(png.loading);
    EXPECT_FALSE(png.failed);
    EXPECT_EQ(png.decoded_w, 40u);
    // Four bytes per pixel: 40 × 20 × 4 = 3200. The cache total is the same because failed images
    // add nothing.
    EXPECT_EQ(png.bytes, 40u * 20 * 4);
    EXPECT_EQ(cache.bytes, 40u * 20 * 4);
    EXPECT_EQ(pixel(*png.bitmap, 0, 0), (std::array<int, 4>{0, 0, 255, 255}));    // red, as B G R A
    EXPECT_EQ(pixel(*png.bitmap, 39, 19), (std::array<int, 4>{255, 0, 0, 255}));  // blue
    for (const auto& path : {f.corrupt, f.webp}) {
        EXPECT_TRUE(cache.entries.at(path).failed) << path;
        EXPECT_FALSE(cache.entries.at(path).bitmap.has_value());
        EXPECT_EQ(cache.entries.at(path).bytes, 0u);
    }
}

TEST(ImageCache, OversizedAndNetworkImagesFailWithoutADecode) {
    ComThread com;
    Fixtures f;
    editor::ImageCache cache;
    editor::start_decode(cache, f.png, 5000, 4000);  // 80,000,000 bytes: over the whole budget
    editor::start_decode(cache, R"(\\host\share\a.png)", 10, 10);
    // Failures found before any decode still travel through the channel, so the entries show them
    // only after this call.
    editor::take_decoded_images(cache);  // the failures are already waiting
    EXPECT_EQ(cache.in_flight, 0u);
    EXPECT_TRUE(cache.entries.at(f.png).failed);
    EXPECT_TRUE(cache.entries.at(R"(\\host\share\a.png)").failed);
    EXPECT_EQ(cache.bytes, 0u);
}

// Builds a result such as a decode thread would send. Without a bitmap it stands for a failed
// decode.
editor::DecodedImage decoded(const std::filesystem::path& path, std::uint64_t generation, std::uint32_t w,
                             std::uint32_t h, bool with_bitmap = true) {
    editor::DecodedImage image{std::nullopt, path, generation, w, h};
    if (with_bitmap) {
        std::vector<std::uint8_t> rgba(std::size_t{w} * h * 4, 200);
        image.bitmap = platform::gdi::rgba_to_dib(w, h, rgba);
        EXPECT_TRUE(image.bitmap->ok);
    }
    return image;
}

TEST(ImageCache, TakingResultsReplacesBitmapsAndCountsBytes) {
    editor::ImageCache cache;
    // The entry has to exist beforehand, because results for unknown paths are dropped.
    cache.entries["a"].loading = true;
    // Set by hand, since no threads run here. The first three results of the current generation
    // bring it to 0, and the later failure would take it below.
    cache.in_flight = 3;
    cache.tick = 7;
    auto first = decoded("a", 0, 10, 10);
    ASSERT_TRUE(cache.decoded->send(first));
    editor::take_decoded_images(cache);
    // 10 × 10 pixels of four bytes.
    EXPECT_EQ(cache.bytes, 400u);
    // A bitmap that has just arrived counts as used at the current tick, so it is not the first to
    // be evicted.
    EXPECT_EQ(cache.entries["a"].last_used, 7u);
    // Kept as a plain value so that its deletion can be checked once the entry holds another
    // bitmap.
    HBITMAP old = cache.entries["a"].bitmap->hbitmap.get();

    // A wider view: the new size replaces the old bitmap, which is deleted.
    auto second = decoded("a", 0, 20, 20);
    auto for_evicted = decoded("gone", 0, 10, 10);
    HBITMAP orphan = for_evicted.bitmap->hbitmap.get();
    auto stale = decoded("a", 99, 30, 30);
    HBITMAP stale_bitmap = stale.bitmap->hbitmap.get();
    ASSERT_TRUE(cache.decoded->send(second));
    ASSERT_TRUE(cache.decoded->send(for_evicted));
    ASSERT_TRUE(cache.decoded->send(stale));
    editor::take_decoded_images(cache);
    // The old 400 bytes are taken off and 20 × 20 × 4 = 1600 are added; the two dropped results
    // leave the total alone.
    EXPECT_EQ(cache.bytes, 1600u);
    EXPECT_EQ(cache.entries["a"].decoded_w, 20u);
    EXPECT_EQ(GetObjectType(old), 0u);
    EXPECT_EQ(GetObjectType(orphan), 0u);        // no entry for it: released
    EXPECT_EQ(GetObjectType(stale_bitmap), 0u);  // another generation: released
    EXPECT_EQ(cache.in_flight, 0u);              // 3 - 2; the stale one does not count
    // `contains` is used because operator[] would create the entry it is looking for.
    EXPECT_FALSE(cache.entries.contains("gone"));

    auto failure = decoded("a", 0, 20, 20, false);
    ASSERT_TRUE(cache.decoded->send(failure));
    editor::take_decoded_images(cache);
    EXPECT_TRUE(cache.entries["a"].failed);
    // A failed decode also removes the bitmap the entry still held, and its 1600 bytes go with it.
    EXPECT_EQ(cache.bytes, 0u);
    EXPECT_EQ(cache.in_flight, 0u);  // never below zero
}

// Clears the cache while a decode is still running. Threads are not stopped by that; their results
// carry the old generation number and are discarded on arrival.
TEST(ImageCache, ClearingStartsANewGenerationAndDropsOldResults) {
    ComThread com;
    Fixtures f;
    editor::ImageCache cache;
    editor::start_decode(cache, f.png, 4, 2);
    wait_for_decodes(cache);
    ASSERT_TRUE(cache.entries.at(f.png).bitmap.has_value());
    const std::uint64_t old_generation = cache.generation;
    editor::start_decode(cache, f.png, 8, 4);
    editor::clear_image_cache(cache);
    EXPECT_TRUE(cache.entries.empty());
    // The count starts afresh at the clear, so late results of the old generation must not lower
    // it again.
    EXPECT_EQ(cache.in_flight, 0u);
    EXPECT_EQ(cache.bytes, 0u);
    EXPECT_EQ(cache.generation, old_generation + 1);
    // The decode of the old generation arrives and is dropped.
    editor::decode_image_worker({cache.decoded, f.png, old_generation, nullptr, 8, 4});
    // The direct call above has already sent one old result. The pause gives the thread started
    // earlier time to send its own before both are collected.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    editor::take_decoded_images(cache);
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_EQ(cache.in_flight, 0u);
}

TEST(ImageCache, SendingAfterTheCacheIsGoneFails) {
    // Threads hold the channel through a shared pointer, so it can outlive the cache whose
    // receiving end has closed.
    auto channel = std::make_shared<editor::DecodeChannel>();
    channel->close_receiver();
    auto image = decoded("a", 0, 2, 2);
    EXPECT_FALSE(channel->send(image));
    // A refused image keeps its bitmap, so the sender still owns it and must release it.
    EXPECT_TRUE(image.bitmap.has_value());  // handed back for release
}

TEST(ImageCache, EvictsLeastRecentlyDrawnButNeverWhatThisPaintDrew) {
    editor::ImageCache cache;
    const std::uint64_t mb = 1 << 20;
    // name, bytes (fake sizes; eviction reads only the counts), last used, drawn now
    struct Entry {
        const char* name;
        std::uint64_t bytes;
        std::uint64_t last_used;
        bool drawn;
    } entries[] = {
        {"old", 25 * mb, 1, false},  {"older", 25 * mb, 0, false}, {"new", 25 * mb, 5, false},
        {"drawn", 25 * mb, 0, true}, {"no-bitmap", 0, 0, false},
    };
    // The total is kept beside the entries, so each fake size has to be added to both.
    for (const auto& e : entries) {
        cache.entries[e.name].bytes = e.bytes;
        cache.entries[e.name].last_used = e.last_used;
        cache.bytes += e.bytes;
        if (e.drawn) cache.drawn_this_frame.insert(e.name);
    }
    // Eviction goes by `last_used`, lowest first, until the total fits: "older" (0) goes, 75 MiB
    // is still too much, then "old" (1) goes and 50 MiB stays. "drawn" is as old as "older" but is
    // protected, and removing "no-bitmap" would free nothing.
    editor::evict_images(cache);  // 100 MiB: two must go
    EXPECT_FALSE(cache.entries.contains("older"));
    EXPECT_FALSE(cache.entries.contains("old"));
    EXPECT_TRUE(cache.entries.contains("new"));
    EXPECT_TRUE(cache.entries.contains("drawn"));
    EXPECT_TRUE(cache.entries.contains("no-bitmap"));
    EXPECT_EQ(cache.bytes, 50 * mb);

    // Images in view stay even when they alone pass the budget.
    cache.entries["drawn"].bytes = 70 * mb;
    cache.bytes = 95 * mb;
    // Both entries with bytes are now in view, so there is nothing left to free and the total
    // stays at 95 MiB.
    cache.drawn_this_frame.insert("new");
    editor::evict_images(cache);
    EXPECT_EQ(cache.entries.size(), 3u);
    EXPECT_EQ(cache.bytes, 95 * mb);
}

// Follows one cache through several bindings. What counts is the folder: another file in the same
// folder keeps the entries, while a new folder clears them and raises the generation.
TEST(BindDocument, KeepsTheImageCacheWithinOneFolderAndEmptiesItForAnother) {
    editor::EditorState state;
    EXPECT_FALSE(state.image_cache);  // the text model alone makes none
    editor::bind_document(state, "C:/notes/topics/A.txt", "C:/notes/topics");
    editor::load_text(state, "text");
    // The first request creates the cache and later ones return the same object, as the address
    // comparison below shows.
    editor::ImageCache& made = editor::image_cache_of(state);
    EXPECT_EQ(&editor::image_cache_of(state), &made);
    ASSERT_TRUE(state.image_cache);
    editor::bind_document(state, "C:/notes/topics/A.txt", "C:/notes/topics");
    const std::uint64_t generation = state.image_cache->generation;
    // Stands in for a remembered picture; whether it survives shows if the cache was cleared.
    state.image_cache->entries["C:/notes/topics/x.png"].natural = editor::ImageSize{3, 4};
    editor::bind_document(state, "C:/notes/topics/B.txt", "C:/notes/topics");
    EXPECT_EQ(state.image_cache->entries.size(), 1u);
    EXPECT_EQ(state.image_cache->generation, generation);
    editor::bind_document(state, "C:/notes/memos/M.txt", "C:/notes/memos");
    EXPECT_TRUE(state.image_cache->entries.empty());
    EXPECT_EQ(state.image_cache->generation, generation + 1);
    state.image_cache->entries["C:/notes/memos/y.png"] = {};
    // Loading text empties the cache even though the folder has not changed.
    editor::load_text(state, "text");
    EXPECT_TRUE(state.image_cache->entries.empty());
}

}  // namespace
