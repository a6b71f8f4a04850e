/*
 * Works out scroll offsets, panel widths, image sizes, text edits and selections from plain
 * numbers and text, with no state kept between calls. Scroll sums are widened to 64 bits and
 * narrowed again through saturate where they could leave 32 bits. Text positions count characters,
 * so the functions that look at lines and words convert to byte offsets for the search and count
 * characters again for their result. resized_image_line and deleted_image_line only describe a
 * change; apply_edit builds a new string from such a description.
 */
#include "ui/input/mouse/mouse_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/utf8.h"
#include "editor/char_class.h"
#include "editor/imageline/image_line.h"
#include "editor/textpos.h"
#include "i18n/texts.h"

namespace ui::input::mouse {

namespace {

std::int32_t saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx: in E4 B8 AD the last two
// match and E4 does not.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::int32_t clamp_scroll(std::int64_t value, std::int32_t content, std::int32_t view) {
    // Content shorter than the view gives a top of 0, so the offset is 0 whatever the value.
    const std::int64_t top = std::max<std::int64_t>(std::int64_t{content} - view, 0);
    return saturate(std::clamp<std::int64_t>(value, 0, top));
}

// Maps the thumb's travel onto the scroll distance. A track of 200 with a thumb of 50 leaves 150
// to travel; with content 1000 and a view of 200, a thumb 75 along gives 75 × 800 / 150 = 400. The
// floor of 1 under the range keeps the division valid when the thumb fills the track.
std::int32_t thumb_drag_scroll(const ThumbDrag& d) {
    const std::int64_t p = std::int64_t{d.pointer} - d.grab - d.track_start;
    const std::int64_t thumb = std::max<std::int64_t>(d.thumb_length, 1);
    const std::int64_t range = std::max<std::int64_t>(std::int64_t{d.track_length} - thumb, 1);
    const std::int64_t scrollable = std::max<std::int64_t>(std::int64_t{d.content} - d.track_length, 1);
    // Both factors are below 2^33, so the product stays far inside 64 bits.
    return clamp_scroll(std::clamp<std::int64_t>(p, 0, range) * scrollable / range, d.content, d.view);
}

// At 144 dpi the bounds are 240 and 540, so a pointer at 100 gives 240.
std::int32_t splitter_panel_width(std::int32_t x, std::uint32_t dpi) {
    const auto low = static_cast<std::int32_t>(std::uint64_t{160} * dpi / 96);
    const auto high = static_cast<std::int32_t>(std::uint64_t{360} * dpi / 96);
    return std::clamp(x, low, high);
}

// Either axis alone is enough and the comparison is strict: with a metric of 4, a move of 4 pixels
// is still a press and 5 is a drag.
bool drag_threshold_passed(std::int32_t dx, std::int32_t dy, std::int32_t cx_drag, std::int32_t cy_drag) {
    const std::int64_t tx = cx_drag < 5 ? 4 : cx_drag;
    const std::int64_t ty = cy_drag < 5 ? 4 : cy_drag;
    return std::llabs(dx) > tx || std::llabs(dy) > ty;
}

// The list's length is not known here, so only the top is enforced: from 100, a delta of 120 gives
// 0 and -120 gives 340.
std::int32_t wheel_list_scroll(std::int32_t scroll, std::int32_t delta) {
    return saturate(std::max<std::int64_t>(std::int64_t{scroll} - 2 * std::int64_t{delta}, 0));
}

// Multiplying before dividing keeps small deltas alive: 30 with a line height of 20 gives 15,
// where 30 / 120 would already be 0.
std::int32_t wheel_text_lines(std::int32_t delta, std::int32_t line_height) {
    return saturate(std::int64_t{delta} * 3 * line_height / 120);
}

std::int32_t wheel_text_sideways(std::int32_t delta) { return delta / 2; }

bool wheel_scrolls_diary(bool diary_shown_and_expanded, std::int32_t y, std::int32_t status_top,
                         std::int32_t row_h) {
    return diary_shown_and_expanded && std::int64_t{y} > std::int64_t{status_top} - 6 * std::int64_t{row_h};
}

// Dividing by scale turns screen pixels into image units: 150 pixels at 1.5 widen 200 to 300, and
// an aspect of 2 makes that 150 high. The height has its own floor of 32, where the proportions
// are given up.
ResizeSize resize_size(float start_width, std::int32_t start_x, std::int32_t x, float scale, float aspect) {
    const float moved = static_cast<float>(std::int64_t{x} - start_x) / (scale > 0 ? scale : 1.0f);
    float w = start_width + moved;
    if (!(w >= 32.0f)) w = 32.0f;  // also a NaN
    w = std::min(w, 4000.0f);
    // A NaN aspect fails the comparison and becomes 0.01 as well.
    const float a = aspect >= 0.01f ? aspect : 0.01f;
    return {w, std::max(w / a, 32.0f)};
}

std::uint32_t written_size(float v) {
    if (!std::isfinite(v) || v <= 0) return 1;
    const double r = std::round(static_cast<double>(v));
    if (r < 1) return 1;
    // Casting a double beyond the target's range is undefined, so the bound comes first.
    if (r > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(r);
}

std::string apply_edit(std::string_view text, const TextEdit& edit) {
    // Both offsets refer to the unedited text, and start must not lie after end.
    const std::size_t a = editor::byte_offset(text, edit.start);
    const std::size_t b = editor::byte_offset(text, edit.end);
    std::string out(text.substr(0, a));
    out += edit.with;
    out += text.substr(b);
    return out;
}

std::optional<TextEdit> resized_image_line(std::string_view text, std::uint64_t line_pos, float width,
                                           float height) {
    // line_pos must be the line's first character, as nothing searches backwards. The range found
    // ends before the newline, which stays in the text.
    const std::uint64_t start = std::min(line_pos, editor::char_count(text));
    const std::size_t from = editor::byte_offset(text, start);
    std::size_t to = text.find('\n', from);
    if (to == std::string_view::npos) to = text.size();
    const std::string_view line = text.substr(from, to - from);
    const auto image = editor::parse_image_line(line);
    if (!image) return std::nullopt;
    std::string rewritten = i18n::i18n_format(
        "![{}]({}){{},{}}", {image->alt, image->path, written_size(width), written_size(height)});
    if (rewritten == line) return std::nullopt;
    return TextEdit{start, start + editor::count_chars(line), std::move(rewritten)};
}

TextEdit deleted_image_line(std::string_view text, std::uint64_t line_pos) {
    const std::uint64_t count = editor::char_count(text);
    const std::uint64_t p = std::min(line_pos, count);
    const std::size_t pb = editor::byte_offset(text, p);
    const std::size_t lf = text.find('\n', pb);
    if (lf == std::string_view::npos || lf + 1 >= text.size()) return {p, count, ""};
    std::size_t from = lf + 1;
    std::size_t empty = 0;
    while (from + empty < text.size() && text[from + empty] == '\n') ++empty;
    if (empty > 0) from += empty - 1;
    const std::uint64_t end = p + editor::count_chars(text.substr(pb, from - pb));
    return {p, end, ""};
}

WordSelection word_selection(std::string_view text, std::uint64_t p) {
    const std::uint64_t count = editor::char_count(text);
    p = std::min(p, count);
    const std::size_t at = editor::byte_offset(text, p);
    std::uint64_t start = p;
    std::size_t b = at;
    // Left and right are scanned separately, so a p just behind a word still takes it: in "ab cd",
    // 2 gives [0, 2).
    while (b > 0) {
        std::size_t prev = b - 1;
        while (prev > 0 && is_continuation(text[prev])) --prev;
        std::size_t pos = prev;
        if (!editor::is_word_char(base::utf8::decode(text, pos))) break;
        b = prev;
        --start;
    }
    std::uint64_t end = p;
    b = at;
    while (b < text.size()) {
        std::size_t pos = b;
        if (!editor::is_word_char(base::utf8::decode(text, pos))) break;
        b = pos;
        ++end;
    }
    if (start != end) return {start, end};
    return {p, std::min(p + 1, count)};
}

}  // namespace ui::input::mouse
