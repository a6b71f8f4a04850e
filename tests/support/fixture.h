#pragma once
// Small helpers every test program shares: a fresh folder per test and
// whole-file reads and writes that fail the test loudly.

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// A new empty folder under the temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // A path below the folder from a UTF-8 relative name with '/' separators.
    [[nodiscard]] std::filesystem::path operator/(std::string_view relative) const;

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, std::string_view bytes);
[[nodiscard]] std::string read_file(const std::filesystem::path& path);
[[nodiscard]] bool exists(const std::filesystem::path& path);

}  // namespace testing_support
