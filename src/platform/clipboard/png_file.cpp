/*
 * Writes pasted images to disk, either as bytes unchanged or as RGBA pixels encoded to PNG by WIC.
 * For pixels, write_png_file checks the dimensions, creates the file and wraps its handle in a
 * BufferedFileStream, which encode hands to the encoder as its IStream. Small encoder writes
 * gather in the stream's buffer and reach the file through write_all, which the plain byte path
 * uses too. The stream keeps the first system error it meets, and the final flush must come after
 * encoding and before the result is judged.
 */
#include "platform/clipboard/png_file.h"

#include <windows.h>

#include <wincodec.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "base/utf8.h"
#include "sys/com_ptr.h"
#include "sys/com_scope.h"
#include "sys/raw_file.h"

namespace platform::clipboard {

using sys::ComPtr;

namespace {

constexpr std::size_t kWriteBuffer = 8192;

base::Error file_error(const std::filesystem::path& path, DWORD code) {
    return base::make_error(base::utf8::quoted_path(path), base::os_error_text(code));
}

// Names the failing stage instead of the file; write_png_file adds the path when it wraps the
// error. The cast keeps the HRESULT's bits, so a negative code becomes the matching unsigned one.
base::Error encoder_error(const char* step, HRESULT hr) {
    return base::make_error(step, base::os_error_text(static_cast<DWORD>(hr)));
}

// Loops until all bytes are out, since WriteFile takes a 32-bit count and may write less than
// asked. An empty input succeeds without a call. `error` is set only on failure.
bool write_all(HANDLE file, const std::uint8_t* data, std::size_t size, DWORD& error) {
    while (size > 0) {
        // At most 1 GiB per call: 2.5 GiB goes out as 1 GiB, 1 GiB and 0.5 GiB if each call writes
        // its full chunk.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) {
            error = GetLastError();
            // A call that succeeds but writes nothing may leave no error code. One is supplied
            // because the stream reads ERROR_SUCCESS as "no failure so far".
            if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The encoder's output: a file behind an 8 KiB write buffer. A failed write
// is remembered with its system error, so the caller can say why.
class BufferedFileStream final : public IStream {
public:
    // Borrows the handle, which must stay open for as long as the stream is used. The reserve
    // covers the largest amount Write ever buffers, so the vector does not grow later.
    explicit BufferedFileStream(HANDLE file) : file_(file) { buffer_.reserve(kWriteBuffer); }

    // Once a write has failed, this keeps returning false and writes nothing more, so no later
    // data lands after a gap. The buffer is emptied even when the write fails.
    [[nodiscard]] bool flush() {
        if (error_ != ERROR_SUCCESS) return false;
        const bool ok = write_all(file_, buffer_.data(), buffer_.size(), error_);
        buffer_.clear();
        return ok;
    }
    [[nodiscard]] DWORD error() const { return error_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // The count starts at 1 for the creator, so the last Release deletes the object. Buffered
    // bytes are not written at that point; flush must have been called before.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // Pending bytes go out first, so that the file pointer stands where the caller believes it is
    // and the read can see earlier writes. Fewer bytes than asked, as at the end of the file, give
    // S_FALSE.
    HRESULT STDMETHODCALLTYPE Read(void* data, ULONG size, ULONG* read) override {
        if (!flush()) return STG_E_WRITEFAULT;
        DWORD got = 0;
        const BOOL ok = ReadFile(file_, data, size, &got, nullptr);
        if (read != nullptr) *read = got;
        if (!ok) return STG_E_READFAULT;
        return got < size ? S_FALSE : S_OK;
    }
    // Keeps the buffer at or below 8192 bytes. With 8000 bytes held, a write of 500 would make
    // 8500, so the 8000 are flushed and the 500 buffered. A write of 10000 flushes what is held
    // and then goes directly to the file, which keeps the bytes in order.
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override {
        if (written != nullptr) *written = 0;
        if (error_ != ERROR_SUCCESS) return STG_E_WRITEFAULT;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        if (buffer_.size() + size > kWriteBuffer) {
            if (!flush()) return STG_E_WRITEFAULT;
            // A write larger than the buffer goes straight through.
            if (size >= kWriteBuffer) {
                if (!write_all(file_, bytes, size, error_)) return STG_E_WRITEFAULT;
                if (written != nullptr) *written = size;
                return S_OK;
            }
        }
        buffer_.insert(buffer_.end(), bytes, bytes + size);
        if (written != nullptr) *written = size;
        return S_OK;
    }
    // Buffered bytes belong at the old position, so they are written before the pointer moves.
    // `origin` passes through unchanged because STREAM_SEEK_SET, CUR and END have the same values
    // as FILE_BEGIN, CURRENT and END.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        if (!flush()) return STG_E_WRITEFAULT;
        LARGE_INTEGER now{};
        if (!SetFilePointerEx(file_, move, &now, origin)) return STG_E_INVALIDFUNCTION;
        if (position != nullptr) position->QuadPart = static_cast<ULONGLONG>(now.QuadPart);
        return S_OK;
    }
    // SetEndOfFile cuts or extends at the current file pointer, so the pointer is moved to the
    // target and then put back: an IStream resize must not move the seek position.
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
        if (!flush()) return STG_E_WRITEFAULT;
        LARGE_INTEGER here{}, zero{}, target{};
        target.QuadPart = static_cast<LONGLONG>(size.QuadPart);
        if (!SetFilePointerEx(file_, zero, &here, FILE_CURRENT) ||
            !SetFilePointerEx(file_, target, nullptr, FILE_BEGIN) || !SetEndOfFile(file_) ||
            !SetFilePointerEx(file_, here, nullptr, FILE_BEGIN))
            return STG_E_MEDIUMFULL;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    // Hands the buffer to the system with WriteFile; it does not force the data onto the disk.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return flush() ? S_OK : STG_E_WRITEFAULT; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    // Flushes first so that the reported size includes bytes still in the buffer. The zeroed
    // structure leaves the name null whatever flag the caller passes.
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        if (!flush()) return STG_E_WRITEFAULT;
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file_, &size)) stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    // Private so that the object can be neither placed on the stack nor deleted from outside;
    // Release is the way it ends.
    ~BufferedFileStream() = default;

    HANDLE file_;
    std::vector<std::uint8_t> buffer_;
    DWORD error_ = ERROR_SUCCESS;
    std::atomic<ULONG> refs_{1};
};

// Rows handed to the encoder per call: a few MiB, at least one row.
constexpr std::uint64_t kRowsChunkBytes = std::uint64_t{4} << 20;

// Needs COM initialised on this thread and `rgba` holding exactly width * height * 4 bytes,
// because rows are read from it without further checks. The caller ensures both. Success here does
// not mean the bytes are in the file: some may still wait in the stream's buffer.
base::Status encode(IStream* stream, const RgbaPixels& pixels) {
    const std::uint64_t stride = std::uint64_t{pixels.width} * 4;
    // WritePixels takes the stride as a 32-bit UINT, so a width of 2^30 or more, whose stride
    // reaches 2^32, is refused.
    if (stride > std::numeric_limits<UINT>::max()) {
        return base::make_error("PNG", base::os_error_text(ERROR_ARITHMETIC_OVERFLOW));
    }
    ComPtr<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, factory.put_void());
    if (FAILED(hr)) return encoder_error("WIC", hr);
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())))
        return encoder_error("PNG", hr);
    if (FAILED(hr = encoder->Initialize(stream, WICBitmapEncoderNoCache))) return encoder_error("PNG", hr);
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    // The frame's option bag has to be filled before it is passed to the frame's Initialize. Size
    // and pixel format come after that, then the rows.
    if (FAILED(hr = encoder->CreateNewFrame(frame.put(), options.put()))) return encoder_error("PNG", hr);
    // The Sub filter: on a large screenshot it encodes about a fifth faster
    // than the encoder's adaptive choice, into a file no larger.
    PROPBAG2 option{};
    option.pstrName = const_cast<LPOLESTR>(L"FilterOption");
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UI1;
    value.bVal = WICPngFilterSub;
    (void)options->Write(1, &option, &value);  // without it the encoder's own choice
    if (FAILED(hr = frame->Initialize(options.get()))) return encoder_error("PNG", hr);
    if (FAILED(hr = frame->SetSize(pixels.width, pixels.height))) return encoder_error("PNG", hr);
    // The encoder may offer BGRA in place of RGBA (Wine's does); both store RGBA in the file.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppRGBA;
    // The format is an in-out argument: the encoder replaces it with the one it will really
    // accept, so it must be looked at before any pixels are sent.
    if (FAILED(hr = frame->SetPixelFormat(&format))) return encoder_error("PNG", hr);
    const bool swap = IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA);
    if (!swap && !IsEqualGUID(format, GUID_WICPixelFormat32bppRGBA)) {
        return encoder_error("PNG", WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT);
    }

    // For a width of 1920 the stride is 7680 and a chunk is 4194304 / 7680 = 546 rows, so 1080
    // rows go out as 546 and 534. A stride above 4 MiB divides to 0 and is raised to 1 row. Either
    // way the byte count fits the UINT that WritePixels takes.
    const std::uint64_t rows_per_chunk =
        std::max<std::uint64_t>(1, kRowsChunkBytes / std::max<std::uint64_t>(1, stride));
    std::vector<std::uint8_t> swapped;
    for (std::uint64_t row = 0; row < pixels.height; row += rows_per_chunk) {
        const std::uint64_t rows = std::min<std::uint64_t>(rows_per_chunk, pixels.height - row);
        const std::uint64_t bytes = rows * stride;
        const std::uint8_t* source = pixels.rgba.data() + row * stride;
        if (swap) {
            // The caller's pixels are const, so red and blue are exchanged in a copy. Working by
            // chunk limits that copy to a few MiB or one row, and the vector's storage is reused.
            swapped.assign(source, source + bytes);
            for (std::size_t i = 0; i < swapped.size(); i += 4) std::swap(swapped[i], swapped[i + 2]);
            source = swapped.data();
        }
        if (FAILED(hr = frame->WritePixels(static_cast<UINT>(rows), static_cast<UINT>(stride),
                                           static_cast<UINT>(bytes), const_cast<BYTE*>(source))))
            return encoder_error("PNG", hr);
    }
    // The frame must be committed before the encoder, whose own commit finishes the PNG.
    if (FAILED(hr = frame->Commit())) return encoder_error("PNG", hr);
    if (FAILED(hr = encoder->Commit())) return encoder_error("PNG", hr);
    return {};
}

}  // namespace

// An empty span produces an empty file. Nothing here removes a partly written file after a
// failure.
base::Status write_file_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const auto file = sys::create_unshared_file(path);
    if (!file) return file_error(path, static_cast<DWORD>(file.error().value()));
    DWORD error = ERROR_SUCCESS;
    if (!write_all(file->get(), bytes.data(), bytes.size(), error)) return file_error(path, error);
    return {};
}

base::Status write_png_file(const std::filesystem::path& path, const RgbaPixels& pixels) {
    // Checked before the file is created, so malformed pixels leave an existing file at this path
    // untouched.
    const std::uint64_t expected = std::uint64_t{pixels.width} * pixels.height * 4;
    if (pixels.width == 0 || pixels.height == 0 || pixels.rgba.size() != expected) {
        return base::make_error(base::utf8::quoted_path(path), base::os_error_text(ERROR_INVALID_DATA));
    }
    const auto file = sys::create_unshared_file(path);
    if (!file) return file_error(path, static_cast<DWORD>(file.error().value()));
    // Declared before the stream, so it is destroyed after it; the COM objects inside encode are
    // already gone by then.
    const sys::ComScope com(COINIT_APARTMENTTHREADED);
    ComPtr<BufferedFileStream> stream(new (std::nothrow) BufferedFileStream(file->get()));
    if (!stream) return file_error(path, ERROR_NOT_ENOUGH_MEMORY);
    // The status is held back until the stream has been flushed: a failed write also makes encode
    // fail, but with a less precise code.
    base::Status encoded = encode(stream.get(), pixels);
    // A write error says more than the encoder's code for it.
    if (!stream->flush() || stream->error() != ERROR_SUCCESS) return file_error(path, stream->error());
    if (!encoded) return base::wrap_error(base::utf8::quoted_path(path), encoded.error());
    return {};
}

}  // namespace platform::clipboard
