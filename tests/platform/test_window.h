#pragma once
// A plain top-level window for tests that need a real owner or target.

#include <windows.h>

#include <string>

namespace platform_test {

// Registers the class on first use; the window is visible at the given rectangle.
HWND make_test_window(int x = 100, int y = 100, int width = 800, int height = 600, bool visible = true);

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const wchar_t* name, const wchar_t* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::wstring name_;
    std::wstring old_;
    bool had_old_ = false;
};

}  // namespace platform_test
