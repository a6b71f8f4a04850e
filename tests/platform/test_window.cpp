/*
 * Creates real windows and temporary environment variables for tests.
 */
#include "test_window.h"

#include <vector>

namespace platform_test {

HWND make_test_window(int x, int y, int width, int height, bool visible) {
    // The static initialiser runs once, on the first call; RegisterClassW would refuse the same
    // name a second time.
    static bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelloranTestWindow";
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, L"VelloranTestWindow", L"test owner",
                           WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), x, y, width, height, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

ScopedEnv::ScopedEnv(const wchar_t* name, const wchar_t* value) : name_(name) {
    std::vector<wchar_t> buffer(32768);
    DWORD n = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    // On success n leaves out the terminating NUL, so exactly n units are kept.
    if (n > 0 && n < buffer.size()) {
        had_old_ = true;
        old_.assign(buffer.data(), n);
    }
    SetEnvironmentVariableW(name, value);
}

// A null value deletes the variable, so one that had no old value is removed again.
ScopedEnv::~ScopedEnv() { SetEnvironmentVariableW(name_.c_str(), had_old_ ? old_.c_str() : nullptr); }

}  // namespace platform_test
