#pragma once
// UTF-8 text, Unicode scalar values and the bridge to Windows' UTF-16.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace base::utf8 {

inline constexpr char32_t kReplacement = U'\uFFFD';

[[nodiscard]] bool is_valid(std::string_view text);

// Decodes the scalar value starting at byte `pos` and advances `pos` past it.
// Malformed bytes decode as U+FFFD, one byte at a time.
[[nodiscard]] char32_t decode(std::string_view text, std::size_t& pos);
void append(std::string& out, char32_t c);
[[nodiscard]] std::string encode(char32_t c);

// Number of scalar values (malformed bytes count one each).
[[nodiscard]] std::size_t length(std::string_view text);
// Byte offset of the scalar value with index `index`; the text's size past the end.
[[nodiscard]] std::size_t byte_offset(std::string_view text, std::size_t index);

// UTF-16 conversions. `narrow` replaces unpaired surrogates with U+FFFD;
// `narrow_strict` refuses them.
[[nodiscard]] std::wstring widen(std::string_view text);
[[nodiscard]] std::string narrow(std::wstring_view text);
[[nodiscard]] std::optional<std::string> narrow_strict(std::wstring_view text);

[[nodiscard]] std::filesystem::path to_path(std::string_view text);
// Lossy where the path is not valid Unicode.
[[nodiscard]] std::string from_path(const std::filesystem::path& path);

// The Unicode White_Space property.
[[nodiscard]] bool is_white_space(char32_t c);
// Removes White_Space characters at both ends, never inside.
[[nodiscard]] std::string_view trim(std::string_view text);

// A path as error messages show it: in double quotes, with each backslash
// doubled and each double quote escaped.
[[nodiscard]] std::string quoted_path(const std::filesystem::path& path);
[[nodiscard]] std::string quoted_text(std::string_view text);

}  // namespace base::utf8
