#pragma once
// Positions in the document: indices of Unicode scalar values into one UTF-8
// string. Byte offsets are derived from them only to slice the text. The
// editor's texts are valid UTF-8, so a character starts at every byte that is
// not a continuation byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace editor {

// What `char_at` gives where there is no character (before 0 or at the end).
inline constexpr char32_t kNoChar = 0xFFFFFFFF;

// Characters in the bytes of `text` (continuation bytes do not count); the
// count of a range is the sum of the counts of its parts, wherever they split.
[[nodiscard]] std::uint64_t count_chars(std::string_view text);

// One known (position, byte) pair of a text and its character count, so that
// conversions near the last one walk only the distance between them. The
// owner updates it after each change of the text or resets it.
struct PositionCache {
    std::size_t size = std::string_view::npos;  // byte size of the text it describes; npos = nothing known
    std::uint64_t count = 0;
    std::uint64_t pos = 0;
    std::size_t byte = 0;

    void reset() { size = std::string_view::npos; }
    // After bytes [start, old_end) became [start, new_end) in a text.
    void on_replace(std::size_t start, std::size_t old_end, std::size_t new_end, std::uint64_t removed_chars,
                    std::uint64_t inserted_chars);
};

// LF characters in bytes of a text.
[[nodiscard]] std::uint64_t count_line_feeds(std::string_view bytes);

// The LF count of a text, kept up to date by its owner after each change;
// a text of another size is counted again.
struct LineFeedCount {
    std::size_t size = std::string_view::npos;
    std::uint64_t count = 0;

    std::uint64_t of(std::string_view text);
    // After bytes holding `removed` LFs became bytes holding `inserted`, in a
    // text of `old_size` bytes that now has `new_size`.
    void on_replace(std::uint64_t removed, std::uint64_t inserted, std::size_t old_size,
                    std::size_t new_size);
};

// A text together with its position cache; every position is clamped to the
// character count.
class Positions {
public:
    Positions(std::string_view text, PositionCache& cache);

    [[nodiscard]] std::string_view text() const { return text_; }
    [[nodiscard]] std::uint64_t count() const { return cache_.count; }
    [[nodiscard]] std::size_t byte(std::uint64_t p);
    // The position of a byte offset that starts a character (or the size).
    [[nodiscard]] std::uint64_t pos_of_byte(std::size_t b);
    [[nodiscard]] char32_t at(std::uint64_t p);
    [[nodiscard]] std::string_view slice(std::uint64_t a, std::uint64_t b);
    [[nodiscard]] std::uint64_t line_start(std::uint64_t p);
    [[nodiscard]] std::uint64_t line_end(std::uint64_t p);
    // True when p stands between a CR and the LF after it, where no caret
    // may rest and no text may go.
    [[nodiscard]] bool inside_cr_lf(std::uint64_t p);

private:
    std::string_view text_;
    PositionCache& cache_;
};

// The pure forms, each walking from the start of the text.
[[nodiscard]] std::uint64_t char_count(std::string_view text);
[[nodiscard]] std::size_t byte_offset(std::string_view text, std::uint64_t p);
[[nodiscard]] char32_t char_at(std::string_view text, std::uint64_t p);
// Just after the last LF among the first min(p, count) characters; 0 without one.
[[nodiscard]] std::uint64_t line_start(std::string_view text, std::uint64_t p);
// The first LF at or after min(p, count); the count without one.
[[nodiscard]] std::uint64_t line_end(std::string_view text, std::uint64_t p);
[[nodiscard]] std::string char_slice(std::string_view text, std::uint64_t a, std::uint64_t b);
[[nodiscard]] std::string insert_at_char(std::string_view text, std::uint64_t p, std::string_view s);

}  // namespace editor
