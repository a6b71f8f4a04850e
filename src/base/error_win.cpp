/*
 * Turns Win32 error codes and std::error_code values into UTF-8 text, with os_error_text doing the
 * lookup for the others.
 */
#include <windows.h>

#include "base/error.h"
#include "base/utf8.h"

namespace base {

std::string os_error_text(unsigned long code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer through the cast argument, and LocalFree
    // must release it. IGNORE_INSERTS leaves placeholders such as %1 alone, since no arguments are
    // passed.
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (n != 0 && buffer != nullptr) {
        text = utf8::narrow(std::wstring_view(buffer, n));
        LocalFree(buffer);
    }
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    if (text.empty()) text = "OS error " + std::to_string(code);
    return text + " (os error " + std::to_string(code) + ")";
}

// Call it right after the failure, as another API call may overwrite the thread's last error.
std::string last_os_error_text() { return os_error_text(GetLastError()); }

std::string error_code_text(const std::error_code& ec) {
    if (ec.category() == std::system_category()) return os_error_text(static_cast<unsigned long>(ec.value()));
    return ec.message();
}

}  // namespace base
