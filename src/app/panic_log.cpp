/*
 * Writes the reason of a fatal error to a log file beside the executable. Three handlers, for
 * failed checks, std::terminate and unhandled structured exceptions, each turn what they know into
 * a short message and pass it to write_panic_log. That function stamps it with the local time and
 * replaces the file, so the log holds one entry. Nothing is caught until install_panic_hooks has
 * run.
 */
#include "app/panic_log.h"

#include <windows.h>

#include <cstdio>
#include <exception>

#include "base/panic.h"
#include "base/utf8.h"
#include "sys/fs.h"

namespace app {

namespace {

// GetModuleFileNameW returns the full buffer size when the path was cut, so only a smaller result
// is taken as complete. The buffer doubles from 260 up to 33280 characters; a path that does not
// fit even then gives the bare file name, which is relative to the current folder.
std::wstring panic_log_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return L"velloran_panic.log";
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        if (buffer.size() >= 32768) return L"velloran_panic.log";
        buffer.resize(buffer.size() * 2);
    }
    const auto slash = buffer.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L"velloran_panic.log";
    return buffer.substr(0, slash + 1) + L"velloran_panic.log";
}

void on_check_failed(const std::source_location& where, std::string_view message) {
    write_panic_log(where.file_name(), where.line(), where.column(), message);
}

// The exception's type is not known here, so it is thrown again to let the catch clauses sort it.
// A terminate handler must not return, hence the abort.
void on_terminate() {
    std::string message = "terminate called";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            message = std::string("terminate called after throwing: ") + e.what();
        } catch (...) {
            message = "terminate called after throwing a non-standard exception";
        }
    }
    write_panic_log("<terminate>", 0, 0, message);
    std::abort();
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* info) {
    char text[96];
    const auto* record = info != nullptr ? info->ExceptionRecord : nullptr;
    // The longest text is about 50 characters, so the fixed buffer holds it. An access violation
    // reads "unhandled exception 0xC0000005 at" and the address of the instruction.
    std::snprintf(text, sizeof text, "unhandled exception 0x%08lX at %p",
                  record != nullptr ? static_cast<unsigned long>(record->ExceptionCode) : 0ul,
                  record != nullptr ? record->ExceptionAddress : nullptr);
    write_panic_log("<exception>", 0, 0, std::string_view(text));
    // Ends the process without the system's own crash box.
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

std::string panic_log_text(const base::datetime::DateTime& now, std::string_view file, std::uint32_t line,
                           std::uint32_t column, std::optional<std::string_view> message) {
    char millis[8];
    // Whole milliseconds, cut and not rounded: 42,900,000 nanoseconds give ".042".
    std::snprintf(millis, sizeof millis, ".%03u", static_cast<unsigned>(now.nanos / 1'000'000));
    std::string out = "[";
    out.append(base::datetime::format(now, "%Y-%m-%d %H:%M:%S"));
    out.append(millis);
    out.append("] panicked at ");
    out.append(file);
    out.push_back(':');
    out.append(std::to_string(line));
    out.push_back(':');
    out.append(std::to_string(column));
    if (message) {
        out += ":\n";
        out.append(*message);
    }
    out += "\n";
    return out;
}

void write_panic_log(std::string_view file, std::uint32_t line, std::uint32_t column,
                     std::optional<std::string_view> message) {
    const std::string text = panic_log_text(base::datetime::now_local(), file, line, column, message);
    // Written directly: a panic has no time for a temporary file.
    (void)sys::write_whole_file(panic_log_path(), text, false);
}

void install_panic_hooks() {
    base::set_panic_hook(&on_check_failed);
    std::set_terminate(&on_terminate);
    SetUnhandledExceptionFilter(&on_unhandled_exception);
}

}  // namespace app
