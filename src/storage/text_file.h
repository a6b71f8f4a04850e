#pragma once
// Whole-file reads for the storage code, which reads most files as UTF-8
// text. A failed read keeps its reason as an error code, so each caller can
// tell a missing file from others and build its own message around it.

#include <filesystem>
#include <string>
#include <system_error>

namespace storage {

struct FileRead {
    std::string bytes;      // empty unless the read succeeded
    std::error_code error;  // empty on success

    [[nodiscard]] bool ok() const { return !error; }
    // The file, or a folder on its path, does not exist.
    [[nodiscard]] bool missing() const;
};

// The whole file, any bytes.
[[nodiscard]] FileRead read_file(const std::filesystem::path& path);
// The whole file, which must be valid UTF-8; otherwise the error is
// `not_utf8_error()` and the bytes are dropped.
[[nodiscard]] FileRead read_text_file(const std::filesystem::path& path);

// "The file is not valid UTF-8 text" in the language current when its text is asked for.
[[nodiscard]] std::error_code not_utf8_error();

}  // namespace storage
