#pragma once
// The records of the laid-out text: styled runs, image lines and the wrapped
// visual lines the painter, the caret and the hit tests read.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace editor {

enum class CharStyle : std::uint8_t {
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldItalic = 3,
    Hidden = 4,  // an emphasis marker: zero width, not drawn
};

// Equally styled characters of one logical line; offsets count from the
// logical line's start, end exclusive.
struct StyleRun {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    CharStyle style = CharStyle::Normal;
    friend bool operator==(const StyleRun&, const StyleRun&) = default;
};

// The runs of one logical line, one list shared by all its segments: a long
// wrapped line would otherwise copy every run of the line into each segment.
// Read-only once made; assigning a list makes a new one.
class StyleRuns {
public:
    StyleRuns() = default;
    StyleRuns(std::vector<StyleRun> runs)  // NOLINT: a list of runs is one
        : runs_(runs.empty() ? nullptr : std::make_shared<const std::vector<StyleRun>>(std::move(runs))) {}
    StyleRuns(std::initializer_list<StyleRun> runs) : StyleRuns(std::vector<StyleRun>(runs)) {}

    [[nodiscard]] const std::vector<StyleRun>& list() const { return runs_ ? *runs_ : empty_list(); }
    [[nodiscard]] std::size_t size() const { return list().size(); }
    [[nodiscard]] bool empty() const { return list().empty(); }
    [[nodiscard]] const StyleRun& operator[](std::size_t i) const { return list()[i]; }
    [[nodiscard]] std::vector<StyleRun>::const_iterator begin() const { return list().begin(); }
    [[nodiscard]] std::vector<StyleRun>::const_iterator end() const { return list().end(); }

    friend bool operator==(const StyleRuns& a, const StyleRuns& b) { return a.list() == b.list(); }

private:
    static const std::vector<StyleRun>& empty_list() {
        static const std::vector<StyleRun> none;
        return none;
    }
    std::shared_ptr<const std::vector<StyleRun>> runs_;
};

struct LineImage {
    std::string path;  // the trimmed reference as written, not resolved
    std::string alt;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;  // as written in the line
    std::int32_t display_width = 0;
    std::int32_t display_height = 0;
};

// One wrapped segment of a logical line.
struct VisualLine {
    // The whole logical line's runs, the same list in every segment. Empty for
    // image lines, empty lines and fence lines.
    StyleRuns runs;
    // One pixel offset per character boundary of this segment: x[0] = 0, the
    // last is the segment's width. Filled (with `runs`) only for the segments near
    // the view and the caret; empty elsewhere.
    std::vector<std::int32_t> x;
    // Present exactly for image lines; shared so that the table stays small
    // and segments copy cheaply.
    std::shared_ptr<const LineImage> image;
    std::uint64_t start_char = 0;  // document positions, end exclusive; a CR before the LF included
    std::uint64_t end_char = 0;
    std::uint64_t start_byte = 0;
    std::uint64_t end_byte = 0;
    std::uint64_t offset_in_line = 0;  // the segment's first character within its logical line
    std::int32_t y = 0;                // top in content coordinates
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::uint32_t line_no = 0;  // logical line, from 1
    bool first_segment = false;
    std::uint8_t heading = 0;  // font group: 0 body, 1 to 5 heading levels (6 uses 5)
};

// Built by the main window for the text area; pixels unless stated.
struct TextLayoutParams {
    std::int32_t view_w = 0;
    std::int32_t view_h = 0;
    std::int32_t padding = 0;
    std::int32_t gutter = 0;  // 0 when line numbers are off
    std::int32_t line_height = 0;
    std::int32_t right_margin = 0;
    float scale = 1.0f;  // DPI / 96
    bool wrap = false;
};

}  // namespace editor
