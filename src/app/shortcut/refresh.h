#pragma once
// The desktop shortcut worker: when the program runs as a packaged app it
// keeps a Desktop shortcut that starts the app, with an icon copied out of
// the package, and remakes the shortcuts that point into the versioned
// install folder. Unpackaged (always so under Wine) it does nothing at all.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/error.h"

namespace app::shortcut {

struct PackageInfo {
    std::wstring family_name;
    std::filesystem::path installed;
};

enum class Folder { local_app_data, desktop, roaming_app_data, temp };

// The system calls of one refresh, so that tests can watch every one.
struct ShortcutCalls {
    std::function<std::optional<PackageInfo>()> current_package;
    std::function<void()> init_com;
    std::function<std::optional<std::filesystem::path>(Folder)> folder;
    std::function<bool(const std::filesystem::path&)> exists;
    // At most kShortcutReadLimit bytes; none when the file cannot be read.
    std::function<std::optional<std::string>(const std::filesystem::path&)> read_link;
    // Creates the target's folders and copies; false on any failure.
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> copy_file;
    std::function<base::Status(const std::filesystem::path& link,
                               const std::optional<std::filesystem::path>& icon, const std::wstring& app_id)>
        create_shell_link;
    // Creates the folders and writes the bytes; failures are ignored.
    std::function<void(const std::filesystem::path&, const std::string& bytes)> write_file;
};

// The thread's body with the given calls.
void refresh_shortcuts_with(const ShortcutCalls& calls);

// The system's calls.
[[nodiscard]] const ShortcutCalls& system_shortcut_calls();
void refresh_shortcuts();
// Starts refresh_shortcuts on a detached thread.
void start_shortcut_worker();

}  // namespace app::shortcut
