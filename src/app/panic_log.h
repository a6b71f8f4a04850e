#pragma once
// The panic log: the latest fatal internal error, written beside the
// executable as "velloran_panic.log".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/datetime.h"

namespace app {

// "[2026-03-05 14:03:09.042] panicked at file:line:column:\nmessage\n".
[[nodiscard]] std::string panic_log_text(const base::datetime::DateTime& now, std::string_view file,
                                         std::uint32_t line, std::uint32_t column,
                                         std::optional<std::string_view> message);

// Writes the log anew; every failure is ignored and nothing reaches stderr.
void write_panic_log(std::string_view file, std::uint32_t line, std::uint32_t column,
                     std::optional<std::string_view> message);

// Routes failed checks, std::terminate and unhandled structured exceptions
// to the panic log; each then ends the process.
void install_panic_hooks();

}  // namespace app
