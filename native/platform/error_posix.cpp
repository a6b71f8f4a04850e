// The system's error texts in the native build: errno values, as the
// Windows build gives Win32 codes.
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "base/error.h"

namespace base {

std::string os_error_text(unsigned long code) {
    const int value = static_cast<int>(code);
    return std::generic_category().message(value) + " (os error " + std::to_string(code) + ")";
}

std::string last_os_error_text() { return os_error_text(static_cast<unsigned long>(errno)); }

std::string error_code_text(const std::error_code& ec) {
    if (ec.category() == std::system_category()) return os_error_text(static_cast<unsigned long>(ec.value()));
    return ec.message();
}

}  // namespace base
