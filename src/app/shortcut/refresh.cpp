/*
 * Runs one refresh of the Desktop and taskbar shortcuts through the calls it is given. It stops at
 * once when there is no package. Otherwise it works out the places, gets the icon ready, and then
 * treats the two links one after the other. What to do with a link is decided by the rules in
 * shortcut_rules; this code gathers the facts for them and carries out the answer.
 */
#include "app/shortcut/refresh.h"

#include "app/shortcut/shortcut_rules.h"

namespace app::shortcut {

namespace fs = std::filesystem;

namespace {

// A link that cannot be read counts as pointing elsewhere, so it is left alone.
bool targets_windowsapps(const ShortcutCalls& calls, const fs::path& link) {
    const std::optional<std::string> bytes = calls.read_link(link);
    return bytes && names_windowsapps(*bytes);
}

// Only the last refresh failure is kept.
void write_shell_log(const ShortcutCalls& calls, const base::Error& error) {
    if (const auto temp = calls.folder(Folder::temp))
        calls.write_file(*temp / L"velloran_shell.log", error.text());
}

// Gives the icon copy outside the package. Without an icon in the package, a place for the copy or
// a successful copy there is none, and the links are made without an icon location.
std::optional<fs::path> usable_icon(const ShortcutCalls& calls, const ShortcutPlaces& places) {
    if (!places.icon_copy || !calls.exists(places.package_icon)) return std::nullopt;
    // An existing copy is never refreshed: shortcuts of older versions point at it.
    if (calls.exists(*places.icon_copy)) return places.icon_copy;
    if (calls.copy_file(places.package_icon, *places.icon_copy)) return places.icon_copy;
    return std::nullopt;
}

}  // namespace

void refresh_shortcuts_with(const ShortcutCalls& calls) {
    const std::optional<PackageInfo> package = calls.current_package();
    if (!package) return;
    const std::wstring id = app_id(package->family_name);
    // The links are made through COM objects, so this comes before the first create_shell_link.
    calls.init_com();
    const ShortcutPlaces places =
        shortcut_places(package->family_name, package->installed, calls.folder(Folder::local_app_data),
                        calls.folder(Folder::desktop), calls.folder(Folder::roaming_app_data));
    const std::optional<fs::path> icon = usable_icon(calls, places);

    if (places.desktop_link) {
        const fs::path& link = *places.desktop_link;
        const bool exists = calls.exists(link);
        // When the local app data folder is unknown the marker counts as absent.
        const bool marker = places.marker && calls.exists(*places.marker);
        // The link's bytes are read only when it exists.
        switch (desktop_link_action(exists, marker, exists && targets_windowsapps(calls, link))) {
            case LinkAction::Create:
                // A failed first creation is tried again at the next start, unlogged.
                if (calls.create_shell_link(link, icon, id) && places.marker)
                    calls.write_file(*places.marker, "1");
                break;
            case LinkAction::Recreate:
                if (auto made = calls.create_shell_link(link, icon, id); !made)
                    write_shell_log(calls, made.error());
                break;
            case LinkAction::None:
                break;
        }
    }
    if (places.pinned_link) {
        const fs::path& link = *places.pinned_link;
        const bool exists = calls.exists(link);
        // A missing pinned link gives None here, so the refresh does not pin anything by itself.
        if (pinned_link_action(exists, exists && targets_windowsapps(calls, link)) == LinkAction::Recreate) {
            if (auto made = calls.create_shell_link(link, icon, id); !made)
                write_shell_log(calls, made.error());
        }
    }
}

void refresh_shortcuts() { refresh_shortcuts_with(system_shortcut_calls()); }

}  // namespace app::shortcut
