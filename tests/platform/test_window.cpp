#include "test_window.h"

#include <vector>

namespace platform_test {

HWND make_test_window(int x, int y, int width, int height, bool visible) {
    static bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelloranTestWindow";
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, L"VelloranTestWindow", L"test owner",
                           WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), x, y, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

ScopedEnv::ScopedEnv(const wchar_t* name, const wchar_t* value) : name_(name) {
    std::vector<wchar_t> buffer(32768);
    DWORD n = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n > 0 && n < buffer.size()) {
        had_old_ = true;
        old_.assign(buffer.data(), n);
    }
    SetEnvironmentVariableW(name, value);
}

ScopedEnv::~ScopedEnv() { SetEnvironmentVariableW(name_.c_str(), had_old_ ? old_.c_str() : nullptr); }

}  // namespace platform_test

namespace {

// Without a window manager Wine waits two seconds for one each time a
// captioned window is hidden. This program needs no window manager: ask Wine
// to leave its windows unmanaged. Done before the first window is made, so
// it holds for this run too.
const bool unmanaged_windows = [] {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\platform_tests.exe\\X11 Driver", 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const wchar_t value[] = L"N";
    RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
    return true;
}();

}  // namespace
