#pragma once
// The start-up storage step's result when the configured folder cannot be
// used, and the text the storage-problem dialog shows for it. No window code.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "storage/storage.h"

namespace ui::storage_dlg {

struct StorageStatus {
    storage::Storage storage;
    // For the dialog that start-up shows once the main window is up.
    std::optional<std::string> problem;

    // Shown in red in the status bar until a storage folder loads: the problem's own text.
    [[nodiscard]] const std::optional<std::string>& status_text() const { return problem; }
};

// The "does not exist" text without an error, the "cannot be used" text with
// the error's one-line text, and a handle on `path` with a fresh, unloaded
// metadata cache. Nothing is made on disk.
[[nodiscard]] StorageStatus build_storage_problem(const std::filesystem::path& path,
                                                  std::optional<std::string_view> error_text);

}  // namespace ui::storage_dlg
