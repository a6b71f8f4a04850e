#pragma once
// Putting a snapshot's body back over a document's file, so that nothing is
// lost on the way: the text it replaces goes into the log first, and the
// file changes only by moving a finished temporary file over it.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/error.h"
#include "history/snapshot_index.h"

namespace history {

// A forced snapshot of the file as it is (none when it does not exist),
// then the body written through a temporary file, never directly. When the
// file cannot be read, the snapshot cannot be recorded or the write fails,
// the error comes back and the file is as it was.
[[nodiscard]] base::Status restore_snapshot_file(SnapshotIndex& index,
                                                 const std::filesystem::path& storage_root,
                                                 const std::filesystem::path& file, std::string_view body,
                                                 std::int64_t now);

}  // namespace history
