#pragma once
// Sending a file or folder to the Recycle Bin, deleting it for good only when
// the shell cannot recycle it.

#include <filesystem>
#include <system_error>

namespace sys {

// Empty when the path went to the Recycle Bin or was deleted; the error when
// it does not exist, when the user declined, or when nothing worked. Uses
// COM on the calling thread, which must have initialised it. A link is
// removed by itself, never what it points to.
[[nodiscard]] std::error_code move_to_recycle_bin(const std::filesystem::path& path);

}  // namespace sys
