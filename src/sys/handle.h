#pragma once
// Move-only owners for Win32 handles: one template, one small traits record
// per kind of handle saying what "empty" is and how to release it.

#include <windows.h>

#include <utility>

namespace sys {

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

// A search begun by FindFirstFileExW.
struct FindHandleTraits {
    using pointer = HANDLE;
    static pointer empty() { return INVALID_HANDLE_VALUE; }
    static bool valid(pointer h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(pointer h) { FindClose(h); }
};
using UniqueFindHandle = UniqueHandle<FindHandleTraits>;

}  // namespace sys
