/*
 * Turns one wrapped segment into what has to be drawn for it. The text's bytes are first decoded
 * into characters; their count then bounds the background cells, and the characters themselves are
 * grouped into runs of one style. Both steps count characters from the segment's start, and the
 * same index k leads to the pixel offset x[k], the document position start_char + k and the style
 * position offset_in_line + k. Nothing is kept between calls, and the line is only read.
 */
#include "editor/paint/line_segments.h"

#include <algorithm>

#include "base/utf8.h"
#include "editor/paint/paint_colors.h"

namespace editor {

std::u32string segment_chars(std::string_view text, const VisualLine& line) {
    // Both ends are clamped to the text and to each other, so offsets past its end give a shorter
    // or empty segment instead of an exception from substr.
    const std::size_t begin = std::min<std::uint64_t>(line.start_byte, text.size());
    const std::size_t end = std::clamp<std::uint64_t>(line.end_byte, begin, text.size());
    std::string_view segment = text.substr(begin, end - begin);
    if (!segment.empty() && segment.back() == '\r') segment.remove_suffix(1);
    std::u32string out;
    for (std::size_t pos = 0; pos < segment.size();) out.push_back(base::utf8::decode(segment, pos));
    return out;
}

std::vector<Stretch> background_stretches(const VisualLine& line, std::size_t char_count,
                                          const BackgroundInputs& in) {
    std::vector<Stretch> out;
    const std::vector<std::int32_t>& x = line.x;
    // x holds one boundary more than there are cells, and cell k needs x[k + 1]. A segment whose
    // offsets have not been filled gets no background at all.
    const std::size_t cells = x.empty() ? 0 : std::min(char_count, x.size() - 1);
    const std::uint64_t sel_lo = std::min(in.cursor, in.anchor);
    const std::uint64_t sel_hi = std::max(in.cursor, in.anchor);
    const std::uint32_t sel_color =
        in.focused ? paint_color::selection_focused : paint_color::selection_unfocused;
    for (std::size_t k = 0; k < cells; ++k) {
        const std::uint64_t p = line.start_char + k;
        std::uint32_t color = 0;
        bool colored = false;
        // The highlight is tested first and so wins where it overlaps the selection.
        if (in.highlight && in.highlight->start <= p && p < in.highlight->end) {
            color = paint_color::highlight;
            colored = true;
        } else if (in.cursor != in.anchor && sel_lo <= p && p < sel_hi) {
            color = sel_color;
            colored = true;
        }
        if (!colored) continue;
        // A cell extends the last stretch only if colour and edge both match. With x = {0, 8, 16,
        // 24} and cells 1 and 2 selected, {8, 16} grows to {8, 24}; an uncoloured cell of some
        // width between two others keeps them apart.
        if (!out.empty() && out.back().color == color && out.back().right == x[k]) {
            out.back().right = x[k + 1];
        } else {
            out.push_back({x[k], x[k + 1], color});
        }
    }
    return out;
}

std::vector<TextRun> text_runs(const VisualLine& line, const std::u32string& chars) {
    std::vector<TextRun> out;
    TextRun current;
    // Only the characters are cleared. The style of the finished run stays in `current`, so the
    // test for a new run has to ask for emptiness as well as for a change of style.
    const auto flush = [&] {
        if (!current.chars.empty()) out.push_back(current);
        current.chars.clear();
    };
    // The runs are in order: a segment of a long line starts at its own run
    // and walks on from there, instead of searching the whole line per character.
    const std::vector<StyleRun>& runs = line.runs.list();
    auto run = std::partition_point(runs.begin(), runs.end(),
                                    [&](const StyleRun& r) { return r.end <= line.offset_in_line; });
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const char32_t c = chars[k];
        const std::uint64_t at = line.offset_in_line + k;
        while (run != runs.end() && run->end <= at) ++run;
        // Characters that no run covers are drawn as Normal.
        const CharStyle style = run != runs.end() && run->start <= at ? run->style : CharStyle::Normal;
        // The painter places each run at the offset of its first character, so ending the run here
        // lets the text after a TAB or a hidden marker start where the layout put it.
        if (style == CharStyle::Hidden || c == U'\t' || c == U'\r') {
            flush();
            continue;
        }
        const bool bold = style == CharStyle::Bold || style == CharStyle::BoldItalic;
        const bool italic = style == CharStyle::Italic || style == CharStyle::BoldItalic;
        if (current.chars.empty() || bold != current.bold || italic != current.italic) {
            flush();
            current.first = k;
            current.bold = bold;
            current.italic = italic;
        }
        current.chars.push_back(c);
    }
    flush();
    return out;
}

}  // namespace editor
