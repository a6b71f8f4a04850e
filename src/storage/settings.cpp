/*
 * Loads and saves the settings file, leaving its text format to settings_from_text and
 * settings_to_text. The forms without a path pass settings_file_path to those that take one. A
 * failed load still yields usable settings, while a failed save returns its status to the caller.
 */
#include "storage/settings.h"

#include "i18n/texts.h"
#include "storage/app_folders.h"
#include "storage/atomic_write.h"
#include "storage/text_file.h"

namespace storage {

Settings default_settings() {
    Settings settings;
    settings.storage_dir = default_storage_dir();
    return settings;
}

LoadedSettings load_settings_from(const std::filesystem::path& path) {
    LoadedSettings out{default_settings(), false};
    const FileRead file = read_text_file(path);
    if (!file.ok()) return out;
    // The defaults go in as the starting values, so a text without a storage folder keeps the
    // default one.
    out.settings = settings_from_text(file.bytes, std::move(out.settings));
    out.file_read = true;
    return out;
}

LoadedSettings load_settings() { return load_settings_from(settings_file_path()); }

base::Status save_settings_to(const std::filesystem::path& path, const Settings& settings) {
    return write_file_atomic(path, settings_to_text(settings));
}

base::Status save_settings(const Settings& settings) {
    return save_settings_to(settings_file_path(), settings);
}

std::string settings_save_error_text(const base::Error& error) {
    return i18n::i18n_format(i18n::text(i18n::TextId::SettingsSaveFailed), {error.text()});
}

}  // namespace storage
