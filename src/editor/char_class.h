#pragma once
// Character classes of the caret's word moves.

namespace editor {

// Alphabetic or numeric in the Unicode sense (the Alphabetic property, or
// general category Nd, Nl or No), or "_".
[[nodiscard]] bool is_word_char(char32_t c);
// The Unicode White_Space property.
[[nodiscard]] bool is_space_char(char32_t c);

}  // namespace editor
