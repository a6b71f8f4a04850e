/*
 * Checks where the settings, the history and the default storage folder lie: below the folders
 * named by two environment variables when these are set, otherwise below the user's shell folders.
 * Each test sets or clears the variables through guards before it asks for a path.
 */
#include "storage/app_folders.h"

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "support/env_guard.h"

namespace fs = std::filesystem;
using testing_support::EnvGuard;

TEST(AppFolders, EnvironmentNamesTheApplicationDataBase) {
    EnvGuard appdata(L"VELLORAN_APPDATA", L"D:\\A");
    // native() compares the exact wide text, separators included.
    EXPECT_EQ(storage::app_data_dir().native(), L"D:\\A\\Velloran");
    EXPECT_EQ(storage::settings_file_path().native(), L"D:\\A\\Velloran\\settings.toml");
    EXPECT_EQ(storage::history_dir().native(), L"D:\\A\\Velloran\\history");
}

TEST(AppFolders, EnvironmentValueIsUsedUnchecked) {
    // Relative, with a trailing separator, and not valid Unicode: taken as it is.
    const std::wstring odd = std::wstring(L"rel\\x") + wchar_t(0xD800) + L"y\\";
    EnvGuard appdata(L"VELLORAN_APPDATA", odd.c_str());
    EnvGuard home(L"VELLORAN_HOME", odd.c_str());
    EXPECT_EQ(storage::settings_file_path().native(), odd + L"Velloran\\settings.toml");
    // This variable names the storage folder itself, so no Velloran is appended to it.
    EXPECT_EQ(storage::default_storage_dir().native(), odd);
}

TEST(AppFolders, WithoutEnvironmentTheShellFoldersAreUsed) {
    EnvGuard appdata(L"VELLORAN_APPDATA", nullptr);
    EnvGuard home(L"VELLORAN_HOME", nullptr);
    const auto roaming = storage::known_folder_path(storage::KnownFolder::roaming_app_data);
    const auto profile = storage::known_folder_path(storage::KnownFolder::profile);
    ASSERT_TRUE(roaming.has_value());
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(storage::settings_file_path(), base::utf8::to_path(*roaming) / L"Velloran" / L"settings.toml");
    EXPECT_EQ(storage::default_storage_dir(), base::utf8::to_path(*profile) / L"Velloran");
    EXPECT_TRUE(storage::settings_file_path().is_absolute());
}

TEST(AppFolders, KnownFoldersAreDistinctAbsolutePaths) {
    // The order matters: seen[1] below is the roaming application data.
    const storage::KnownFolder folders[] = {
        storage::KnownFolder::profile, storage::KnownFolder::roaming_app_data,
        storage::KnownFolder::local_app_data, storage::KnownFolder::desktop};
    std::vector<std::string> seen;
    for (const auto folder : folders) {
        const auto path = storage::known_folder_path(folder);
        ASSERT_TRUE(path.has_value());
        EXPECT_TRUE(base::utf8::to_path(*path).is_absolute()) << *path;
        for (const auto& other : seen) EXPECT_NE(*path, other);
        seen.push_back(*path);
    }
    // The application data lies below the profile.
    const std::string profile = *storage::known_folder_path(storage::KnownFolder::profile);
    // The added separator makes this a test for a parent folder: C:\Users\Al must not match
    // C:\Users\Alice.
    EXPECT_EQ(seen[1].rfind(profile + "\\", 0), 0u) << seen[1];
}
