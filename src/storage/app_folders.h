#pragma once
// Where the program keeps its own files: the application-data folder with
// settings.toml and the history, and the default storage folder. The
// environment can move both (VELLORAN_APPDATA, VELLORAN_HOME).

#include <filesystem>
#include <optional>
#include <string>

#include "sys/env.h"

namespace storage {

using sys::KnownFolder;

// The shell's known folder as UTF-8 text; none when the lookup fails or
// gives an empty path or one that is not valid UTF-16.
[[nodiscard]] std::optional<std::string> known_folder_path(KnownFolder folder);

// VELLORAN_APPDATA as it is, else the roaming application data, else ".";
// joined with "Velloran".
[[nodiscard]] std::filesystem::path app_data_dir();
[[nodiscard]] std::filesystem::path settings_file_path();
// Beside settings.toml.
[[nodiscard]] std::filesystem::path history_dir();
// VELLORAN_HOME as it is, else the profile folder joined with "Velloran",
// else "." joined with "Velloran".
[[nodiscard]] std::filesystem::path default_storage_dir();

}  // namespace storage
