#pragma once
// A folder name of a benchmark's own under the temporary folder: `prefix`
// and the time, so runs never meet.

#include <filesystem>
#include <string>

#include "support/timing.h"

namespace bench {

inline std::filesystem::path unique_temp_folder(const std::string& prefix) {
    return std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(Clock::now().time_since_epoch().count()));
}

}  // namespace bench
