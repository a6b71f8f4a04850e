#pragma once
// A file handed to a writer that streams into it itself (the PNG encoder's
// buffered stream), owned and opened through the seam.

#include <filesystem>

#include "sys/handle.h"
#include "sys/result.h"

namespace sys {

// Created, or emptied when it exists; read and write, shared with nobody
// until it is closed.
[[nodiscard]] Result<UniqueKernelHandle> create_unshared_file(const std::filesystem::path& path);

}  // namespace sys
