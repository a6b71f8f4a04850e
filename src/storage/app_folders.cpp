/*
 * Works out the program's own folders by trying an environment variable, then a known folder, then
 * the current directory. The settings and history paths both derive from app_data_dir, so one
 * override moves them together. Paths are only computed here; no folder is created.
 */
#include "storage/app_folders.h"

#include "base/utf8.h"

namespace storage {

namespace fs = std::filesystem;

std::optional<std::string> known_folder_path(KnownFolder folder) {
    const auto wide = sys::known_folder(folder);
    if (!wide || wide->empty()) return std::nullopt;
    return base::utf8::narrow_strict(*wide);
}

namespace {

// An environment value names a path as the system holds it, valid Unicode or not.
std::optional<fs::path> path_from_environment(const wchar_t* name) {
    auto value = sys::environment_variable(name);
    if (!value) return std::nullopt;
    return fs::path(std::move(*value));
}

}  // namespace

fs::path app_data_dir() {
    fs::path base;
    if (auto from_environment = path_from_environment(L"VELLORAN_APPDATA")) {
        // The override replaces only the base: D:\x gives D:\x\Velloran. default_storage_dir
        // differs, as it returns VELLORAN_HOME with nothing added.
        base = std::move(*from_environment);
    } else if (auto roaming = known_folder_path(KnownFolder::roaming_app_data)) {
        base = base::utf8::to_path(*roaming);
    } else {
        base = L".";
    }
    return base / L"Velloran";
}

fs::path settings_file_path() { return app_data_dir() / L"settings.toml"; }

fs::path history_dir() { return settings_file_path().parent_path() / L"history"; }

fs::path default_storage_dir() {
    if (auto from_environment = path_from_environment(L"VELLORAN_HOME")) return std::move(*from_environment);
    if (auto profile = known_folder_path(KnownFolder::profile))
        return base::utf8::to_path(*profile) / L"Velloran";
    return fs::path(L".") / L"Velloran";
}

}  // namespace storage
