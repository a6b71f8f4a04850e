#pragma once
// Where Wine's Recycle Bin and the link fixtures of this test run are, from
// the Unix paths ctest passes in the environment.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "base/utf8.h"

namespace test_paths {

// The Z: drive maps the Unix root.
inline std::optional<std::filesystem::path> unix_dir_from_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') return std::nullopt;
    std::string text = std::string("Z:") + value;
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return base::utf8::to_path(text);
}

}  // namespace test_paths
