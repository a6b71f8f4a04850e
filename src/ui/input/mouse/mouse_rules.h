#pragma once
// The arithmetic of the mouse gestures and the text edits they make: no
// window code, so every rule is tested on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui::input::mouse {

// A scroll offset kept within [0, max(content − view, 0)].
[[nodiscard]] std::int32_t clamp_scroll(std::int64_t value, std::int32_t content, std::int32_t view);

// Where a dragged scrollbar thumb puts the view. Lengths run along the bar;
// 64-bit inside, so no size of track or content can overflow.
struct ThumbDrag {
    std::int32_t pointer = 0;      // the pointer's coordinate along the bar
    std::int32_t grab = 0;         // its offset inside the thumb
    std::int32_t track_start = 0;  // the track's top (or left)
    std::int32_t track_length = 0;
    std::int32_t thumb_length = 0;
    std::int32_t content = 0;  // content height (or width)
    std::int32_t view = 0;     // view height (or width)
};
[[nodiscard]] std::int32_t thumb_drag_scroll(const ThumbDrag& drag);

// The panel width while the splitter is dragged: the pointer's x within
// [160, 360] device-independent pixels, the bounds truncated.
[[nodiscard]] std::int32_t splitter_panel_width(std::int32_t x, std::uint32_t dpi);

// A topic press becomes a drag once the pointer moved beyond the system's
// drag rectangle; metrics below 5 count as 4.
[[nodiscard]] bool drag_threshold_passed(std::int32_t dx, std::int32_t dy, std::int32_t cx_drag,
                                         std::int32_t cy_drag);

// The wheel over a panel list: twice the delta in pixels, never above the top.
[[nodiscard]] std::int32_t wheel_list_scroll(std::int32_t scroll, std::int32_t delta);
// The wheel over the text: three lines per notch of 120, or sideways by half
// the delta with Shift; both truncated towards zero.
[[nodiscard]] std::int32_t wheel_text_lines(std::int32_t delta, std::int32_t line_height);
[[nodiscard]] std::int32_t wheel_text_sideways(std::int32_t delta);
// The lowest six row heights above the status bar scroll the diary list
// while it is shown and expanded.
[[nodiscard]] bool wheel_scrolls_diary(bool diary_shown_and_expanded, std::int32_t y, std::int32_t status_top,
                                       std::int32_t row_h);

// The image's display size while its handle is dragged, in device-independent pixels.
struct ResizeSize {
    float width = 0;
    float height = 0;
};
[[nodiscard]] ResizeSize resize_size(float start_width, std::int32_t start_x, std::int32_t x, float scale,
                                     float aspect);
// A size written into an image line: rounded, 1 for anything not a positive finite number.
[[nodiscard]] std::uint32_t written_size(float v);

// An edit of the text: characters [start, end) become `with`.
struct TextEdit {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::string with;
    bool operator==(const TextEdit&) const = default;
};
[[nodiscard]] std::string apply_edit(std::string_view text, const TextEdit& edit);

// The image line that starts at character `line_pos` rewritten to the new
// size, keeping its alt text and path; none when that line is no longer an
// image line or nothing would change.
[[nodiscard]] std::optional<TextEdit> resized_image_line(std::string_view text, std::uint64_t line_pos,
                                                         float width, float height);

// Deleting the image line at `line_pos`: the line goes with all but one of
// the empty lines right after it (up to the end when it is the last line).
[[nodiscard]] TextEdit deleted_image_line(std::string_view text, std::uint64_t line_pos);

// The selection of a double click at p: the word around it, else the one
// character there (nothing at the end). `anchor` ≤ `cursor`.
struct WordSelection {
    std::uint64_t anchor = 0;
    std::uint64_t cursor = 0;
    bool operator==(const WordSelection&) const = default;
};
[[nodiscard]] WordSelection word_selection(std::string_view text, std::uint64_t p);

}  // namespace ui::input::mouse
