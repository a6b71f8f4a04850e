/*
 * Builds Error values and joins their messages into one line. A cause added later goes to the end
 * of the list, so it counts as the deeper one.
 */
#include "base/error.h"

namespace base {

std::string Error::text() const {
    std::string out = message;
    for (const auto& cause : causes) {
        out += ": ";
        out += cause;
    }
    return out;
}

Error&& Error::with_cause(std::string cause) && {
    causes.push_back(std::move(cause));
    // Hands back a reference to this same object, so a caller has to move or copy the result
    // before the temporary ends.
    return std::move(*this);
}

Error& Error::with_cause(std::string cause) & {
    causes.push_back(std::move(cause));
    return *this;
}

Error make_error(std::string message) { return Error{std::move(message), {}}; }

Error make_error(std::string message, std::string cause) {
    return Error{std::move(message), {std::move(cause)}};
}

Error make_error(std::string message, const std::error_code& cause) {
    return Error{std::move(message), {error_code_text(cause)}};
}

Error wrap_error(std::string message, const Error& inner) {
    // The inner message leads its own causes: wrapping "read: disk" in "open" gives "open: read:
    // disk".
    Error out{std::move(message), {inner.message}};
    out.causes.insert(out.causes.end(), inner.causes.begin(), inner.causes.end());
    return out;
}

}  // namespace base
