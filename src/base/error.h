#pragma once
// Errors are values: a user-facing message, already in the language chosen
// when the error was made, and the chain of causes below it.

#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace base {

struct Error {
    std::string message;
    std::vector<std::string> causes;  // outermost first

    // "message: cause: cause …", the form every dialog and log shows.
    [[nodiscard]] std::string text() const;

    Error&& with_cause(std::string cause) &&;
    Error& with_cause(std::string cause) &;
};

[[nodiscard]] Error make_error(std::string message);
[[nodiscard]] Error make_error(std::string message, std::string cause);
[[nodiscard]] Error make_error(std::string message, const std::error_code& cause);
// The whole chain of `inner` becomes the causes of the new error.
[[nodiscard]] Error wrap_error(std::string message, const Error& inner);

// The system's text for a Win32 error code, trimmed; "OS error N" when the
// system has none.
[[nodiscard]] std::string os_error_text(unsigned long code);
[[nodiscard]] std::string last_os_error_text();
// The text of a std::error_code, system codes through the system's table.
[[nodiscard]] std::string error_code_text(const std::error_code& ec);

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const& { return std::get<1>(state_); }
    Error&& error() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    [[nodiscard]] bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const& { return error_; }
    Error&& error() && { return std::move(error_); }

private:
    Error error_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace base
