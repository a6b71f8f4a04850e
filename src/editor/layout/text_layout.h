#pragma once
// Builds the visual lines of a text. A rebuild after an edit lays out only the
// logical lines the edit touched (and the following ones whose fence state it
// changed) and moves the rest; the results equal those of a full rebuild.
//
// Memory: the x offsets and style runs of a segment are filled only for the
// segments within a screen of the view and of the caret ("shaped"), and for
// a segment a caret rule asks for (`shaped_line`); elsewhere both lists are
// empty. Every other field is always filled.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/layout/layout_measure.h"
#include "editor/layout/visual_line.h"
#include "outline/line_kinds.h"

namespace editor {

// An image line shown at another size while it is resized with the mouse.
struct ImageSizePreview {
    std::uint64_t line_pos = 0;  // position of the image line's first character
    float width = 0;
    float height = 0;
    friend bool operator==(const ImageSizePreview&, const ImageSizePreview&) = default;
};

// Widths already asked for, by font group and style, while the measuring
// epoch stays the same.
struct WidthMemo {
    bool valid = false;
    std::uint64_t epoch = 0;
    std::array<std::vector<std::int32_t>, 24> bmp;  // 65536 entries once used; -1 unknown
    std::array<std::int32_t, 24> space{};
    std::array<std::int32_t, 6> line_height{};
};

// How many segments have each width, so that the widest is known without a
// pass over the table after every edit.
class WidthCounts {
public:
    void clear();
    void add(std::int32_t width);
    void remove(std::int32_t width);
    [[nodiscard]] std::int32_t widest();

private:
    std::unordered_map<std::int32_t, std::size_t> counts_;
    std::int32_t widest_ = 0;
    bool stale_ = false;
};

// The logical line whose segments were shaped last, as classified then, so
// that the segments of a long wrapped line do not each read the whole line.
struct ShapedLine {
    bool valid = false;
    const char* text = nullptr;  // the text it was read from, with its size
    std::size_t text_size = 0;
    std::size_t first = 0;  // its segments, [first, last]
    std::size_t last = 0;
    std::uint32_t line_no = 0;
    std::uint8_t group = 0;
    std::uint64_t count = 0;  // its characters
    bool styled = false;      // each character's style comes from `runs`, else it is `base`
    CharStyle base = CharStyle::Normal;
    StyleRuns runs;  // what every segment of the line carries
};

// The layout's memory between calls. One per edited text.
struct LayoutMemory {
    bool laid = false;     // `lines` belong to a laid-out text
    TextLayoutParams key;  // the parameters of that layout
    std::uint64_t epoch = 0;
    std::uint64_t laid_bytes = 0;      // byte size of the text laid out
    std::uint64_t expected_bytes = 0;  // its size after the recorded changes
    std::optional<ImageSizePreview> preview;
    // The fence state at the start of every logical line: 0 outside, else
    // the run length shifted left by one, with bit 0 set for "~".
    std::vector<std::uint32_t> fence_at_line;

    // Bytes changed since the last layout, in the current text: [dirty_begin, dirty_end).
    bool changed = false;
    bool unknown_change = false;  // something changed that no range describes
    std::uint64_t dirty_begin = 0;
    std::uint64_t dirty_end = 0;

    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    std::vector<Range> shaped;          // index ranges of shaped segments
    std::size_t last_relaid_lines = 0;  // logical lines the last rebuild laid out
    // The table this memory describes; another one (set from outside) is laid
    // out from scratch.
    const VisualLine* lines_data = nullptr;
    std::size_t lines_size = 0;
    WidthMemo widths;
    WidthCounts segment_widths;  // of the table this memory describes
    // Fills a segment's x offsets and runs outside a layout call, when a caret
    // rule needs a segment far from the view (set by the window's layout).
    std::shared_ptr<LayoutMeasure> on_demand;
    ShapedLine last_shaped;  // valid only for this table and text
};

// Records an edit of the text so that the next rebuild relays only what it
// touched. Call it with the text before and after every change.
void note_text_change(LayoutMemory& memory, std::string_view old_text, std::string_view new_text);
// The same when the caller knows the change: bytes [start, old_end) of a text
// of `old_size` bytes became [start, new_end).
void note_text_range(LayoutMemory& memory, std::uint64_t start, std::uint64_t old_end, std::uint64_t new_end,
                     std::uint64_t old_size);
// The next rebuild lays out everything (fonts, image folder).
void note_full_relayout(LayoutMemory& memory);

struct LayoutRebuild {
    std::int32_t content_width = 0;
    std::int32_t content_height = 0;
    std::size_t relaid_lines = 0;  // logical lines laid out anew
};

// Rebuilds `lines` for `text`: incrementally when only recorded changes lie
// between this text and the last one laid out with the same parameters.
// Without a recorded change nothing is laid out again: a new view height
// changes no segment; a new view width lays out the image lines again and,
// with wrap on, the lines that were broken or no longer fit.
LayoutRebuild rebuild_lines(std::string_view text, const TextLayoutParams& params,
                            const std::optional<ImageSizePreview>& preview, LayoutMeasure& measure,
                            LayoutMemory& memory, std::vector<VisualLine>& lines);

// Fills x and runs for the segments near [view_top, view_top + view_h) and near
// the segment of `cursor`, and empties them elsewhere.
void shape_near(std::string_view text, std::int32_t view_top, std::int32_t view_h, std::uint64_t cursor,
                LayoutMeasure& measure, LayoutMemory& memory, std::vector<VisualLine>& lines);

// Fills x and runs of one segment (no-op when already shaped).
void shape_segment(std::string_view text, LayoutMeasure& measure, LayoutMemory& memory,
                   std::vector<VisualLine>& lines, std::size_t index);

// The visual line of a position: the one that starts there, else the last
// one that starts before it (the first when none does); none without lines.
[[nodiscard]] std::optional<std::size_t> visual_line_at(const std::vector<VisualLine>& lines,
                                                        std::uint64_t pos);

}  // namespace editor
