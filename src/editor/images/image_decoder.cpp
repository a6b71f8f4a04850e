/*
 * Turns an image path into either its header size or a full RGBA pixel buffer. read_image_size
 * picks the format by extension and parses the file's first bytes, reading more when the parser
 * asks for it, without any COM. decode_image picks the format by content first, then goes through
 * the imaging factory, first frame and format converter, and resamples when the requested size
 * differs. Both refuse network and device paths before opening anything, and both report failure
 * as an empty result.
 */
#include "editor/images/image_decoder.h"

#include <windows.h>

#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "editor/images/image_header.h"
#include "editor/images/resample.h"
#include "sys/com_ptr.h"
#include "sys/com_scope.h"
#include "sys/fs.h"

namespace editor {
namespace {

using sys::ComPtr;

// Gives the GUID by which CreateDecoder selects a codec. The result is a reference, so the local
// WebP value has to be static to outlive the call.
const GUID& container_of(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return GUID_ContainerFormatPng;
        case ImageFormat::Jpeg:
            return GUID_ContainerFormatJpeg;
        case ImageFormat::Gif:
            return GUID_ContainerFormatGif;
        case ImageFormat::Bmp:
            return GUID_ContainerFormatBmp;
        case ImageFormat::WebP:
            break;
    }
    // mingw-w64 10 has no GUID_ContainerFormatWebp.
    static const GUID webp = {0xe094b0e2, 0x67f2, 0x45b3, {0xb0, 0xea, 0x11, 0x53, 0x37, 0xca, 0x7c, 0xf3}};
    return webp;
}

// Needs COM to be initialised on the calling thread. Failure gives an empty pointer, which is all
// the caller tests.
ComPtr<IWICImagingFactory> make_factory() {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.put_void())))
        factory.reset();
    return factory;
}

// Opens the file read-only and asks for a decoder of the given format. Frame 0 is the only one
// requested, so an animated GIF yields its first picture. A failure at any step returns an empty
// pointer.
ComPtr<IWICBitmapFrameDecode> first_frame(IWICImagingFactory* factory, const std::filesystem::path& path,
                                          ImageFormat format) {
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.put()))) return {};
    if (FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_READ))) return {};
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoder(container_of(format), nullptr, decoder.put()))) return {};
    if (FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand))) return {};
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.put()))) return {};
    return frame;
}

constexpr std::uint64_t kMaxSourceBytes = std::uint64_t{1} << 30;
// The first read of a header, and the most of a file's start read for one:
// the bytes are held in memory, and no real JPEG carries that much before
// its frame header.
constexpr std::size_t kHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxHeaderBytes = 16u << 20;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<ImageFormat> format_by_extension(const std::filesystem::path& path) {
    const std::wstring ext = path.extension().native();
    // The length includes the dot: ".jpeg" and ".webp", at 5, are the longest accepted, and a name
    // without an extension stops here.
    if (ext.size() < 2 || ext.size() > 5) return std::nullopt;
    std::string lower;
    for (std::size_t i = 1; i < ext.size(); ++i) {
        // Must precede the narrowing cast, which would cut U+0170 down to 0x70, the letter 'p',
        // and let a foreign extension pass as "png".
        if (ext[i] > 0x7F) return std::nullopt;
        lower.push_back(ascii_lower(static_cast<char>(ext[i])));
    }
    if (lower == "png") return ImageFormat::Png;
    if (lower == "jpg" || lower == "jpeg") return ImageFormat::Jpeg;
    if (lower == "gif") return ImageFormat::Gif;
    if (lower == "bmp") return ImageFormat::Bmp;
    if (lower == "webp") return ImageFormat::WebP;
    return std::nullopt;
}

// Each test checks n before it touches the bytes, so a short or empty file falls through to none.
// The WebP test passes over bytes 4 to 7, which hold the RIFF length and differ from file to file.
std::optional<ImageFormat> format_by_signature(const std::uint8_t* b, std::size_t n) {
    if (n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFormat::Png;
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
    if (n >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
        return ImageFormat::Gif;
    if (n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0)
        return ImageFormat::WebP;
    if (n >= 2 && b[0] == 'B' && b[1] == 'M') return ImageFormat::Bmp;
    return std::nullopt;
}

// Looks at the text alone, without touching the disk. Two leading separators of either kind, even
// mixed, match; "C:\pics" and a single leading separator do not.
bool is_network_or_device_path(const std::filesystem::path& path) {
    const std::wstring& s = path.native();
    auto sep = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    return s.size() >= 2 && sep(s[0]) && sep(s[1]);
}

std::optional<ImageSize> read_image_size(const std::filesystem::path& path) {
    if (is_network_or_device_path(path)) return std::nullopt;
    const auto format = format_by_extension(path);
    if (!format) return std::nullopt;
    // Most headers sit in the first bytes; a JPEG's frame header can follow
    // other segments, so more of the file is read while the walk needs it.
    std::size_t limit = kHeaderBytes;
    std::string head;
    for (;;) {
        if (sys::read_file_start(path, limit, head)) return std::nullopt;
        const HeaderRead read = read_header_size(head, *format);
        // Stops when the size is known, when more bytes would not help (a malformed header), when
        // the file itself ended before the limit, or when the cap is reached.
        if (read.size || read.wanted <= head.size() || head.size() < limit || limit >= kMaxHeaderBytes)
            return read.size;
        // At least doubling bounds the number of reads: from 64 KiB to 16 MiB takes 9 at most. A
        // larger request is met at once, so 300,000 wanted bytes skip the 128 KiB step.
        limit = std::min(std::max(read.wanted, limit * 2), kMaxHeaderBytes);
    }
}

std::optional<RgbaImage> decode_image(const std::filesystem::path& path, std::uint32_t width,
                                      std::uint32_t height) {
    if (is_network_or_device_path(path) || width == 0 || height == 0) return std::nullopt;
    std::string head;
    if (sys::read_file_start(path, 16, head)) return std::nullopt;
    std::optional<ImageFormat> format =
        format_by_signature(reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
    // Content wins over the name, so a PNG file called photo.jpg is decoded as PNG; the extension
    // only decides when no signature matches.
    if (!format) format = format_by_extension(path);
    if (!format) return std::nullopt;

    // Declared before the COM pointers, so it is destroyed after them: interfaces have to be
    // released before COM is closed on this thread.
    const sys::ComScope com(COINIT_MULTITHREADED);
    const auto factory = make_factory();
    if (!factory) return std::nullopt;
    const auto frame = first_frame(factory.get(), path, *format);
    if (!frame) return std::nullopt;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    UINT src_w = 0, src_h = 0;
    if (FAILED(converter->GetSize(&src_w, &src_h)) || src_w == 0 || src_h == 0) return std::nullopt;
    // Computed in 64 bits so the limit is tested on the true size. 16384 × 16384 pixels make
    // exactly 1 GiB and pass. That bound also keeps the UINT casts in CopyPixels lossless.
    const std::uint64_t stride = std::uint64_t{src_w} * 4;
    const std::uint64_t bytes = stride * src_h;
    // Beyond this the decode would only exhaust memory; such a file is
    // treated as damaged.
    if (bytes > kMaxSourceBytes) return std::nullopt;

    // Covers the allocations of the resampler as well as the source buffer.
    try {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bytes));
        if (FAILED(converter->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(bytes),
                                         pixels.data())))
            return std::nullopt;
        RgbaImage image{width, height, {}};
        // At equal size the source buffer is handed over without a copy. resample_triangle returns
        // an empty vector for sizes it refuses, which becomes none below.
        image.pixels = (src_w == width && src_h == height)
                           ? std::move(pixels)
                           : resample_triangle(pixels, src_w, src_h, width, height);
        if (image.pixels.empty()) return std::nullopt;
        return image;
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // a source too large for memory is a damaged image to the user
    }
}

}  // namespace editor
