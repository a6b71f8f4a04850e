#pragma once
// A value or the operating system's error: what the seam hands back when a
// call has something to give. Callers turn the error into the user's message.

#include <system_error>
#include <utility>
#include <variant>

namespace sys {

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(std::error_code error) : state_(std::in_place_index<1>, error) {}

    [[nodiscard]] bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    [[nodiscard]] std::error_code error() const { return ok() ? std::error_code() : std::get<1>(state_); }

private:
    std::variant<T, std::error_code> state_;
};

}  // namespace sys
