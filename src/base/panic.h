#pragma once
// Always-on checks for states that cannot happen. A failed check reports
// through the installed hook (the program's panic log) and aborts.

#include <source_location>
#include <string_view>

namespace base {

using PanicHook = void (*)(const std::source_location& where, std::string_view message);

void set_panic_hook(PanicHook hook);
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());

}  // namespace base

#define VELLORAN_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::base::panic("check failed: " #condition))
