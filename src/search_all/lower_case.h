#pragma once
// The Unicode full lowercase mapping without a locale, as search all
// compares text: U+0130 becomes "i" and U+0307, and a capital sigma at the
// end of a word becomes a final sigma.

#include <string>
#include <string_view>

namespace search_all {

// Appends the lowercase form of `text` to `out`. False when `text` is not
// valid UTF-8; what was appended is then of no use.
[[nodiscard]] bool append_lower(std::string& out, std::string_view text);

// The lowercase form; malformed bytes are kept as they are.
[[nodiscard]] std::string to_lower(std::string_view text);

}  // namespace search_all
