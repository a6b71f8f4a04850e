#pragma once
// The process environment, its standard error and the shell's known folders.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace sys {

// The variable's value as the system holds it (not necessarily valid
// Unicode); none when it is not set.
[[nodiscard]] std::optional<std::wstring> environment_variable(const wchar_t* name);

// The bytes as they are, with no line-end translation: the C library's
// text-mode stderr would turn each LF into CR LF.
[[nodiscard]] std::error_code write_standard_error(std::string_view bytes);

enum class KnownFolder { profile, roaming_app_data, local_app_data, desktop };
// SHGetKnownFolderPath; none when the call fails.
[[nodiscard]] std::optional<std::wstring> known_folder(KnownFolder folder);

}  // namespace sys
