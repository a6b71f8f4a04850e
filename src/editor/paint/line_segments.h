#pragma once
// What a text line paints, worked out without a device context: the
// background stretches and the runs of equally styled characters.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "editor/layout/visual_line.h"

namespace editor {

// The segment's characters: bytes [start_byte, end_byte) without one trailing CR.
[[nodiscard]] std::u32string segment_chars(std::string_view text, const VisualLine& line);

struct Stretch {
    std::int32_t left = 0;  // relative to the text column's x
    std::int32_t right = 0;
    std::uint32_t color = 0;
    friend bool operator==(const Stretch&, const Stretch&) = default;
};

struct BackgroundInputs {
    std::optional<CharRange> highlight;
    std::uint64_t cursor = 0;
    std::uint64_t anchor = 0;
    bool focused = false;
};

// Neighbouring cells of one colour joined; cells without a colour left out.
[[nodiscard]] std::vector<Stretch> background_stretches(const VisualLine& line, std::size_t char_count,
                                                        const BackgroundInputs& in);

struct TextRun {
    std::size_t first = 0;  // index in the segment of the run's first character
    std::u32string chars;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Hidden markers, TABs and CRs end a run and are not drawn.
[[nodiscard]] std::vector<TextRun> text_runs(const VisualLine& line, const std::u32string& chars);

}  // namespace editor
