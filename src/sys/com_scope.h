#pragma once
// COM on this thread for one call: balanced only when this call started it,
// so a thread already in an apartment (the UI thread) keeps it.

#include <windows.h>

#include <objbase.h>

namespace sys {

class ComScope {
public:
    explicit ComScope(DWORD apartment) : balance_(SUCCEEDED(CoInitializeEx(nullptr, apartment))) {}
    ~ComScope() {
        if (balance_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool balance_;
};

}  // namespace sys
