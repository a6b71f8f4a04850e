#pragma once
// The process environment and the shell's known folders.

#include <optional>
#include <string>

namespace sys {

// The variable's value as the system holds it (not necessarily valid
// Unicode); none when it is not set.
[[nodiscard]] std::optional<std::wstring> environment_variable(const wchar_t* name);

enum class KnownFolder { profile, roaming_app_data, local_app_data, desktop };
// SHGetKnownFolderPath; none when the call fails.
[[nodiscard]] std::optional<std::wstring> known_folder(KnownFolder folder);

}  // namespace sys
