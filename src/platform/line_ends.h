#pragma once
// Standard multi-line edit controls break lines only at CR LF.

#include <string>
#include <string_view>

namespace platform {

// Every LF that lacks its CR gets one; nothing else changes.
[[nodiscard]] std::string with_crlf_line_ends(std::string_view text);

}  // namespace platform
