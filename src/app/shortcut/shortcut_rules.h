#pragma once
// What the desktop shortcut worker decides, apart from the system calls:
// the places of its files, whether a shortcut points into the versioned
// install folder, and what to do with each shortcut. Pure.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app::shortcut {

// A shortcut file is read only this far: a real one is a few kilobytes.
inline constexpr std::size_t kShortcutReadLimit = std::size_t{1} << 20;

inline constexpr std::wstring_view kDescription =
    L"Plain-text notes with diary, topics and memos \u2014 local files, no cloud.";

// "WindowsApps" anywhere in the bytes, ASCII letter case ignored.
[[nodiscard]] bool names_windowsapps(std::string_view bytes);

// The package family name followed by "!App".
[[nodiscard]] std::wstring app_id(std::wstring_view family_name);
// "shell:AppsFolder\<app id>".
[[nodiscard]] std::wstring shortcut_target(std::wstring_view app_id);

struct ShortcutPlaces {
    std::filesystem::path package_icon;                 // <installed>\assets\velloran.ico
    std::optional<std::filesystem::path> icon_copy;     // under the local app data
    std::optional<std::filesystem::path> marker;        // under the local app data
    std::optional<std::filesystem::path> desktop_link;  // on the Desktop
    std::optional<std::filesystem::path> pinned_link;   // the taskbar's pinned shortcut
};

// A folder that is not known leaves the places below it empty.
[[nodiscard]] ShortcutPlaces shortcut_places(std::wstring_view family_name,
                                             const std::filesystem::path& installed,
                                             const std::optional<std::filesystem::path>& local_app_data,
                                             const std::optional<std::filesystem::path>& desktop,
                                             const std::optional<std::filesystem::path>& roaming_app_data);

enum class LinkAction { None, Create, Recreate };

// The Desktop shortcut is made once (the marker remembers it, so one the
// user deleted stays deleted) and made again when it points into the
// install folder; anything else is the user's and left alone.
[[nodiscard]] LinkAction desktop_link_action(bool link_exists, bool marker_exists, bool targets_windowsapps);
// The pinned shortcut is only ever refreshed, never created.
[[nodiscard]] LinkAction pinned_link_action(bool link_exists, bool targets_windowsapps);

}  // namespace app::shortcut
