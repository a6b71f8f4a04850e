#pragma once
// Move-only owners for Win32 handles: one template, one small traits record
// per kind of handle saying what "empty" is and how to release it.

#include <windows.h>

#include <utility>

namespace platform {

template <class Traits>
class UniqueHandle {
public:
    using pointer = typename Traits::pointer;

    UniqueHandle() = default;
    explicit UniqueHandle(pointer handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    [[nodiscard]] pointer get() const { return handle_; }
    [[nodiscard]] explicit operator bool() const { return Traits::valid(handle_); }

    // Gives up ownership without releasing.
    [[nodiscard]] pointer release() { return std::exchange(handle_, Traits::empty()); }
    void reset(pointer handle = Traits::empty()) {
        pointer old = std::exchange(handle_, handle);
        if (Traits::valid(old) && old != handle) Traits::close(old);
    }

private:
    pointer handle_ = Traits::empty();
};

// Kernel objects: files, events, threads, processes. CreateFileW reports
// failure as INVALID_HANDLE_VALUE, most others as null; both count as empty.
struct KernelHandleTraits {
    using pointer = HANDLE;
    static pointer empty() { return nullptr; }
    static bool valid(pointer h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(pointer h) { CloseHandle(h); }
};
using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;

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
