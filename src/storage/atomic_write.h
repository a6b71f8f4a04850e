#pragma once
// Writing a whole file so that a crash or power loss leaves either the old
// content or the new one: a temporary file beside the target is written,
// flushed to the disk and moved over the target.

#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "base/error.h"

namespace storage {

// The target with its extension replaced by "tmp" (added when it has none).
[[nodiscard]] std::filesystem::path atomic_temp_path(const std::filesystem::path& target);
// The n-th choice of temporary name: atomic_temp_path for 1, then
// "<stem>-<n>.tmp" beside it.
[[nodiscard]] std::filesystem::path atomic_temp_path(const std::filesystem::path& target, unsigned n);

// Runs once right before the target is written directly, while it still
// holds its old content.
using BeforeDirectWrite = std::function<void()>;

// Creates the target's missing folders, then writes through the temporary
// file. A move that another program's open handle blocks is tried again for
// up to a second. When it still cannot be done the bytes are written to the
// target directly, except after a full disk (which would only truncate the
// target). A file that already has the temporary name is never written
// over: the first free "<stem>-<n>.tmp" is used instead.
[[nodiscard]] base::Status write_file_atomic(const std::filesystem::path& target, std::string_view bytes,
                                             const BeforeDirectWrite& before_direct = {});
// The same without the direct write: when the temporary file cannot be
// written or moved, the target stays as it was and the error comes back.
[[nodiscard]] base::Status write_file_atomic_only(const std::filesystem::path& target,
                                                  std::string_view bytes);

// The file calls the write is made of, so tests can make each one fail.
struct AtomicWriteCalls {
    std::error_code (*create_folders)(const std::filesystem::path& folder);
    std::error_code (*write_file)(const std::filesystem::path& path, std::string_view bytes, bool flush);
    std::error_code (*replace_file)(const std::filesystem::path& from, const std::filesystem::path& to);
    std::error_code (*delete_file)(const std::filesystem::path& path);
    bool (*is_disk_full)(const std::error_code& error);
    bool (*exists)(const std::filesystem::path& path);
    // The move failed because another program holds the target open.
    bool (*is_replace_blocked)(const std::error_code& error, const std::filesystem::path& target);
    void (*pause)(unsigned milliseconds);
};
[[nodiscard]] const AtomicWriteCalls& system_write_calls();
[[nodiscard]] base::Status write_file_atomic_with(const AtomicWriteCalls& calls,
                                                  const std::filesystem::path& target, std::string_view bytes,
                                                  const BeforeDirectWrite& before_direct = {});
[[nodiscard]] base::Status write_file_atomic_only_with(const AtomicWriteCalls& calls,
                                                       const std::filesystem::path& target,
                                                       std::string_view bytes);

}  // namespace storage
