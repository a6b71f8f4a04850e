#pragma once
// Owners for the user-interface handles: windows, menus and clipboard memory.

#include <windows.h>

#include "sys/handle.h"

namespace platform {

using sys::UniqueHandle;

// A window this code created and must destroy (not one the system owns).
struct WindowTraits {
    using pointer = HWND;
    static pointer empty() { return nullptr; }
    static bool valid(pointer h) { return h != nullptr; }
    static void close(pointer h) {
        if (IsWindow(h)) DestroyWindow(h);
    }
};
using UniqueWindow = UniqueHandle<WindowTraits>;

struct MenuTraits {
    using pointer = HMENU;
    static pointer empty() { return nullptr; }
    static bool valid(pointer h) { return h != nullptr; }
    static void close(pointer h) { DestroyMenu(h); }
};
using UniqueMenu = UniqueHandle<MenuTraits>;

// Memory from GlobalAlloc that has not been handed to the clipboard.
struct GlobalMemoryTraits {
    using pointer = HGLOBAL;
    static pointer empty() { return nullptr; }
    static bool valid(pointer h) { return h != nullptr; }
    static void close(pointer h) { GlobalFree(h); }
};
using UniqueGlobal = UniqueHandle<GlobalMemoryTraits>;

// A GlobalLock held for one scope.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL memory)
        : memory_(memory), data_(memory ? GlobalLock(memory) : nullptr) {}
    ~GlobalLockGuard() {
        if (data_ != nullptr) GlobalUnlock(memory_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    [[nodiscard]] void* data() const { return data_; }

private:
    HGLOBAL memory_;
    void* data_;
};

}  // namespace platform
