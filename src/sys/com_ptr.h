#pragma once
// A move-only owner of one COM interface reference.

#include <unknwn.h>

#include <utility>

namespace sys {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    explicit ComPtr(T* p) : p_(p) {}
    ~ComPtr() { reset(); }

    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    [[nodiscard]] T* get() const { return p_; }
    T* operator->() const { return p_; }
    [[nodiscard]] explicit operator bool() const { return p_ != nullptr; }

    // For out-parameters: releases what is held and hands out the slot.
    [[nodiscard]] T** put() {
        reset();
        return &p_;
    }
    [[nodiscard]] void** put_void() { return reinterpret_cast<void**>(put()); }

    void reset() {
        if (T* old = std::exchange(p_, nullptr)) old->Release();
    }

    // QueryInterface for another interface of the same object; empty on failure.
    template <class U>
    [[nodiscard]] ComPtr<U> as() const {
        ComPtr<U> out;
        if (p_ != nullptr && FAILED(p_->QueryInterface(__uuidof(U), out.put_void()))) out.reset();
        return out;
    }

private:
    T* p_ = nullptr;
};

// CoTaskMemFree for memory a COM call handed out.
template <class T>
class CoTaskMem {
public:
    CoTaskMem() = default;
    ~CoTaskMem() { CoTaskMemFree(p_); }
    CoTaskMem(const CoTaskMem&) = delete;
    CoTaskMem& operator=(const CoTaskMem&) = delete;

    [[nodiscard]] T* get() const { return p_; }
    [[nodiscard]] T** put() {
        CoTaskMemFree(std::exchange(p_, nullptr));
        return &p_;
    }

private:
    T* p_ = nullptr;
};

}  // namespace sys
