/*
 * Holds the decisions of the shortcut refresh as plain functions of their arguments.
 * shortcut_places names the files, names_windowsapps looks into a link's bytes, and the two action
 * functions turn the facts found into what to do with each link. Nothing here touches the disk.
 */
#include "app/shortcut/shortcut_rules.h"

namespace app::shortcut {

namespace fs = std::filesystem;

bool names_windowsapps(std::string_view bytes) {
    constexpr std::string_view word = "windowsapps";
    if (bytes.size() < word.size()) return false;
    for (std::size_t i = 0; i + word.size() <= bytes.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size()) {
            char c = bytes[i + k];
            // Only A to Z are folded, without any locale; other bytes must match exactly.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[k]) break;
            ++k;
        }
        if (k == word.size()) return true;
    }
    return false;
}

std::wstring app_id(std::wstring_view family_name) { return std::wstring(family_name) + L"!App"; }

// The target names the app by its id and not by a path, so it stays valid when an update moves the
// install folder.
std::wstring shortcut_target(std::wstring_view app_id) {
    return L"shell:AppsFolder\\" + std::wstring(app_id);
}

ShortcutPlaces shortcut_places(std::wstring_view family_name, const fs::path& installed,
                               const std::optional<fs::path>& local_app_data,
                               const std::optional<fs::path>& desktop,
                               const std::optional<fs::path>& roaming_app_data) {
    ShortcutPlaces places;
    places.package_icon = installed / L"assets" / L"velloran.ico";
    if (local_app_data) {
        // The package's own private part of the local app data, spelled out in full so that
        // programs outside the package find the icon too.
        places.icon_copy = *local_app_data / L"Packages" / fs::path(family_name) / L"LocalCache" / L"Local" /
                           L"velloran.ico";
        places.marker = *local_app_data / L"Velloran" / L"desktop_shortcut.created";
    }
    if (desktop) places.desktop_link = *desktop / L"Velloran.lnk";
    if (roaming_app_data) {
        places.pinned_link = *roaming_app_data / L"Microsoft" / L"Internet Explorer" / L"Quick Launch" /
                             L"User Pinned" / L"TaskBar" / L"Velloran.lnk";
    }
    return places;
}

// No link and no marker gives Create; no link but a marker gives None, as it was made before. For
// an existing link the marker does not matter.
LinkAction desktop_link_action(bool link_exists, bool marker_exists, bool targets_windowsapps) {
    if (!link_exists) return marker_exists ? LinkAction::None : LinkAction::Create;
    return targets_windowsapps ? LinkAction::Recreate : LinkAction::None;
}

LinkAction pinned_link_action(bool link_exists, bool targets_windowsapps) {
    return link_exists && targets_windowsapps ? LinkAction::Recreate : LinkAction::None;
}

}  // namespace app::shortcut
