// Pasting a 4000×3000 bitmap from the clipboard (CF_DIB, 32 bits, the alpha
// bytes all 0 as screenshots come) into an open note through the real main
// window: the clipboard copy, the conversion, the PNG encode and write, the
// image line. Beside it, the floor: one PNG encode of the same bitmap
// through WIC straight from its own bytes to a file, nothing else. Wine
// makes the CF_DIBV5 the paste prefers out of the CF_DIB on first request,
// and that counts in the paste, as it would on Windows.
// Target: the paste under 1.5 s.
// Run (needs the X display of the test session):
//   build/wine/wine-session.sh start; build/wine/wine-run.sh build/bench/paste_bench.exe;
//   build/wine/wine-session.sh stop

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "editor/fonts/font_set.h"
#include "editor/undo.h"
#include "platform/clipboard/image.h"
#include "platform/clipboard/png_file.h"
#include "platform/window.h"
#include "storage/storage.h"
#include "support/stats.h"
#include "support/timing.h"
#include "sys/com_ptr.h"
#include "ui/main_window.h"
#include "ui/paste_image.h"

namespace fs = std::filesystem;
using BenchClock = bench::Clock;
using bench::median;
using bench::ms_since;

namespace {

constexpr std::int32_t kWidth = 4000;
constexpr std::int32_t kHeight = 3000;

// A screen-like picture: flat panels, a gradient bar and a band of busy
// "text" pixels, so the encoder meets both runs and detail.
std::vector<std::uint8_t> screenshot_dib() {
    std::vector<std::uint8_t> block(40 + std::size_t{kWidth} * kHeight * 4, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(block.data() + at, &v, 4); };
    put32(0, 40);
    put32(4, kWidth);
    put32(8, kHeight);
    block[12] = 1;
    block[14] = 32;
    std::uint32_t seed = 7;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        std::uint8_t* row = block.data() + 40 + std::size_t(y) * kWidth * 4;
        for (std::int32_t x = 0; x < kWidth; ++x) {
            std::uint8_t* px = row + std::size_t(x) * 4;
            std::uint8_t b = 245, g = 245, r = 245;
            if (x < 600) {
                b = 60, g = 50, r = 40;  // side panel
            } else if (y < 120) {
                b = static_cast<std::uint8_t>(x * 255 / kWidth), g = 120, r = 200;  // title bar gradient
            } else if ((y / 40) % 3 != 2 && x > 700 && x < 3600) {
                seed = seed * 1103515245u + 12345u;
                const std::uint8_t ink = (seed >> 24) < 60 ? 30 : 245;  // glyph-like speckle
                b = g = r = ink;
            }
            px[0] = b, px[1] = g, px[2] = r, px[3] = 0;
        }
    }
    return block;
}

HRESULT set_sub_filter(IPropertyBag2* options) {
    PROPBAG2 option{};
    option.pstrName = const_cast<LPOLESTR>(L"FilterOption");
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UI1;
    value.bVal = WICPngFilterSub;
    return options->Write(1, &option, &value);
}

bool put_dib(HWND owner, const std::vector<std::uint8_t>& block) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
    bool ok = memory != nullptr;
    if (ok) {
        std::memcpy(GlobalLock(memory), block.data(), block.size());
        GlobalUnlock(memory);
        ok = SetClipboardData(CF_DIB, memory) != nullptr;
    }
    CloseClipboard();
    return ok;
}

// The bare work: WIC's PNG encoder fed the bitmap's own BGRA rows in one
// call, with the program's filter choice (Sub) or the encoder's own.
bool floor_encode(const std::vector<std::uint8_t>& block, const fs::path& path, bool sub_filter) {
    using sys::ComPtr;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.put_void())))
        return false;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    const UINT stride = kWidth * 4;
    return SUCCEEDED(factory->CreateStream(stream.put())) &&
           SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
           SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) &&
           SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder->CreateNewFrame(frame.put(), options.put())) &&
           (!sub_filter || SUCCEEDED(set_sub_filter(options.get()))) &&
           SUCCEEDED(frame->Initialize(options.get())) && SUCCEEDED(frame->SetSize(kWidth, kHeight)) &&
           SUCCEEDED(frame->SetPixelFormat(&format)) &&
           SUCCEEDED(
               frame->WritePixels(kHeight, stride, stride * kHeight, const_cast<BYTE*>(block.data() + 40))) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

void remove_pngs(const fs::path& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.path().extension() == L".png") fs::remove(e.path(), ec);
    }
}

}  // namespace

int main() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    if (!platform::register_window_class(L"VelloranMain", &ui::main_window_proc)) return 1;
    HWND window = CreateWindowExW(0, L"VelloranMain", L"Velloran", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 800,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no window: is DISPLAY set?\n");
        return 1;
    }
    std::error_code ec;
    const fs::path root = fs::temp_directory_path() / L"velloran-paste-bench";
    fs::remove_all(root, ec);
    fs::create_directories(root / L"topics");
    auto state = std::make_unique<app::AppState>();
    state->view.hwnd = window;
    state->view.fonts = editor::build_font_set(96, 11.0f, "");
    state->notes.storage.root = root;
    state->editor.view_width = 1100;
    state->notes.open_doc =
        storage::OpenDoc{root / L"topics" / L"Bench.txt", storage::DocId::topic({"Bench"}), std::nullopt};
    editor::load_text(state->editor, "A note\n");

    const auto block = screenshot_dib();
    constexpr int kRuns = 5;
    std::vector<double> paste_ms, read_ms, encode_ms, floor_ms, default_ms;
    std::uintmax_t paste_bytes = 0, floor_bytes = 0, default_bytes = 0;
    for (int run = 0; run < kRuns; ++run) {
        if (!put_dib(window, block)) return 2;
        auto t = BenchClock::now();
        ui::paste_clipboard_image(*state);
        paste_ms.push_back(ms_since(t));
        if (state->errors.pending_error) {
            std::fprintf(stderr, "paste failed: %s\n", state->errors.pending_error->c_str());
            return 3;
        }
        for (const auto& e : fs::directory_iterator(root / L"topics"))
            if (e.path().extension() == L".png") paste_bytes = fs::file_size(e.path());
        remove_pngs(root / L"topics");

        // The same paste in its two halves.
        t = BenchClock::now();
        const auto image = platform::clipboard::read_clipboard_image(window);
        read_ms.push_back(ms_since(t));
        if (!image) return 4;
        t = BenchClock::now();
        if (!platform::clipboard::write_png_file(root / L"split.png",
                                                 std::get<platform::clipboard::RgbaPixels>(*image)))
            return 5;
        encode_ms.push_back(ms_since(t));

        t = BenchClock::now();
        if (!floor_encode(block, root / L"floor.png", true)) return 6;
        floor_ms.push_back(ms_since(t));
        floor_bytes = fs::file_size(root / L"floor.png");
        t = BenchClock::now();
        if (!floor_encode(block, root / L"default.png", false)) return 7;
        default_ms.push_back(ms_since(t));
        default_bytes = fs::file_size(root / L"default.png");
    }
    const double paste = median(paste_ms), floor = median(floor_ms);
    std::printf("paste of a %dx%d CF_DIB (median of %d): %.0f ms (target < 1500 ms)\n", kWidth, kHeight,
                kRuns, paste);
    std::printf("  clipboard copy + conversion: %.0f ms, PNG encode + write: %.0f ms\n", median(read_ms),
                median(encode_ms));
    std::printf("floor, one WIC PNG encode of the same bitmap (Sub filter): %.0f ms\n", floor);
    std::printf("ratio paste / floor: %.2f\n", paste / floor);
    std::printf("for comparison, the same encode with the encoder's own filter choice: %.0f ms\n",
                median(default_ms));
    std::printf("file sizes: pasted %ju bytes, floor %ju bytes, own filter choice %ju bytes\n", paste_bytes,
                floor_bytes, default_bytes);
    DestroyWindow(window);
    fs::remove_all(root, ec);
    return 0;
}
