#pragma once
// Snapshot failures never reach the user: they go to standard error, in
// Chinese only.

#include <cstdio>
#include <string>
#include <string_view>

#include "base/error.h"
#include "i18n/texts.h"

namespace history {

inline void print_error_line(std::string_view prefix, const base::Error& error) {
    const std::string line = i18n::i18n_format(prefix, {error.text()}) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace history
