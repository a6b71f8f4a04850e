#pragma once
// The user's settings and settings.toml, their key = value file in the
// application-data folder: read once at start-up, written after every change.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"

namespace storage {

inline constexpr float kDefaultFontSize = 15.0f;
inline constexpr float kMinFontSize = 10.0f;
inline constexpr float kMaxFontSize = 28.0f;

struct Settings {
    // `default_settings` fills it with `default_storage_dir`; a plain
    // `Settings{}` leaves it empty so the record stays free of system calls.
    std::filesystem::path storage_dir;
    std::string font_family;  // empty: the editor's default face
    float font_size = kDefaultFontSize;
    bool wrap = false;
    bool line_numbers = true;
    bool diary_visible = true;
    bool enter_prefix = true;
    bool topics_closed_expanded = false;
    std::uint8_t language = 0;     // 1 English, otherwise Chinese
    std::uint8_t render_mode = 0;  // 1 "cpu", 0 "auto"
    bool operator==(const Settings&) const = default;
};

// Every field at its default, the storage folder `default_storage_dir`.
[[nodiscard]] Settings default_settings();

// Applies the keys of a settings.toml text to `defaults`; missing or
// unreadable values keep the default.
[[nodiscard]] Settings settings_from_text(std::string_view text, Settings defaults);
[[nodiscard]] std::string settings_to_text(const Settings& settings);
// The shortest text that reads back as the same float, never with an
// exponent, always with a '.': 15 gives "15.0". Not finite gives "0.0".
[[nodiscard]] std::string format_font_size(float size);

struct LoadedSettings {
    Settings settings;
    bool file_read = false;  // settings.toml existed and was read
};
// Reads `path`; any failure (missing, unreadable, not UTF-8) gives the
// defaults silently.
[[nodiscard]] LoadedSettings load_settings_from(const std::filesystem::path& path);
[[nodiscard]] LoadedSettings load_settings();  // from `settings_file_path`

[[nodiscard]] base::Status save_settings_to(const std::filesystem::path& path, const Settings& settings);
[[nodiscard]] base::Status save_settings(const Settings& settings);  // to `settings_file_path`
// The pending-error text of a failed save: "Failed to save the settings: {}".
[[nodiscard]] std::string settings_save_error_text(const base::Error& error);

}  // namespace storage
