#pragma once
// The memo section: a flat folder of named text files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "base/error.h"
#include "storage/atomic_write.h"
#include "storage/storage.h"

namespace storage {

struct MemoEntry {
    std::string name;
    std::optional<std::uint32_t> scroll_line;
    base::datetime::DateTime time;  // last viewed, else the file's last-write time
};

// root/memos/NAME.txt
[[nodiscard]] std::filesystem::path memo_path(const std::filesystem::path& root, std::string_view name);

// Newest first; equal times by name bytes. A missing folder gives none.
[[nodiscard]] std::vector<MemoEntry> list_memos(const Storage& storage);

[[nodiscard]] base::Result<std::string> read_memo(const std::filesystem::path& root, std::string_view name);
[[nodiscard]] base::Status save_memo(const std::filesystem::path& root, std::string_view name,
                                     std::string_view text, const BeforeDirectWrite& before_direct = {});
[[nodiscard]] base::Result<MemoEntry> create_memo(const Storage& storage, std::string_view typed_name);
[[nodiscard]] base::Result<MemoEntry> rename_memo(const Storage& storage, std::string_view old_name,
                                                  std::string_view typed_new_name);

// "Memo “{}” does not exist"
[[nodiscard]] base::Error err_memo_missing(std::string_view name);
[[nodiscard]] base::Error err_delete_memo(const std::filesystem::path& file);

}  // namespace storage
