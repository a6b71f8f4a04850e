/*
 * Paints the text area from the finished layout: background, the lines in view, then the gutter.
 * Each line in view goes either to the image path, which draws from the image cache and requests
 * decodes, or to the text path, which fills the background stretches and then draws the styled
 * runs over them. The layout values in the state are taken as they are, so the text has to be laid
 * out before painting. The image cache is the shared state: decoded images are taken in before
 * drawing, the paths drawn are collected during it, and eviction comes last.
 */
#include "editor/paint/paint_editor.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/utf8.h"
#include "editor/images/image_cache.h"
#include "editor/paint/line_segments.h"
#include "editor/paint/paint_colors.h"
#include "i18n/texts.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_handle.h"
#include "storage/assets/image_location.h"

namespace editor {

namespace {

using platform::gdi::UniqueBrush;
using platform::gdi::UniquePen;

bool empty_rect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The brush lives for this one call. If it cannot be created, the rectangle is left undrawn.
void fill(HDC dc, const RECT& r, COLORREF color) {
    if (empty_rect(r)) return;
    UniqueBrush brush(CreateSolidBrush(color));
    if (brush) FillRect(dc, &r, brush.get());
}

void frame(HDC dc, const RECT& r, COLORREF color) {
    if (empty_rect(r)) return;
    UniqueBrush brush(CreateSolidBrush(color));
    if (brush) FrameRect(dc, &r, brush.get());
}

// Coordinates are added in 64 bits and pinned here to the 32-bit range, so a line far outside the
// view stays far outside instead of wrapping round into it.
LONG sat(std::int64_t v) { return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// Half the line height, but at least 4: a height of 22 gives 11, 10 gives 5, and 6 gives 4 instead
// of 3.
std::int32_t image_gap(std::int32_t line_height) { return line_height / 2 >= 5 ? line_height / 2 : 4; }

// An explicit hit highlight takes precedence over the current search match. An index past the
// matches, as with an empty list, means no highlight.
std::optional<CharRange> highlight_range(const EditorState& s) {
    if (s.search.hit_highlight) return s.search.hit_highlight;
    if (s.search.current_match < s.search.matches.size()) return s.search.matches[s.search.current_match];
    return std::nullopt;
}

// Characters beyond U+FFFF become two UTF-16 units, so the result can be longer than chars and
// must not be indexed by character.
std::wstring utf16(const std::u32string& chars) {
    std::string utf8;
    for (char32_t c : chars) base::utf8::append(utf8, c);
    return base::utf8::widen(utf8);
}

// Where a line starts in the device context, with the scroll offsets already subtracted.
struct LineGeometry {
    std::int32_t x0 = 0;
    std::int32_t y = 0;
};

void draw_placeholder(HDC dc, const FontSet& fonts, const LineImage& image, const RECT& r) {
    frame(dc, r, paint_color::frame);
    // The caption exists in Chinese only, whatever the interface language.
    const std::string caption = image.alt.empty()
                                    ? i18n::i18n_format("图片缺失：{}", {image.path})
                                    : i18n::i18n_format("{} 图片缺失：{}", {image.alt, image.path});
    const RECT inset{r.left + 6, r.top, r.right - 6, r.bottom};
    platform::gdi::draw_text_line(dc, caption, inset, fonts.small_normal, paint_color::grey, DT_CENTER);
}

void draw_line_pen(HDC dc, COLORREF color, POINT from, POINT to) {
    UniquePen pen(CreatePen(PS_SOLID, 1, color));
    if (!pen) return;
    // The old pen is selected back before `pen` goes out of scope, because GDI must not delete an
    // object that is still selected.
    const HGDIOBJ previous = SelectObject(dc, pen.get());
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    SelectObject(dc, previous);
}

// Marks the bottom right corner with two lines and a filled square. Sizes follow the line height
// with a lower limit: 22 gives a corner of 14 and a square of 12, while 11 would give 7 and 6 and
// is raised to 10 and 8. The square is filled last, over the lines, whose ends show beyond it.
void draw_image_marks(HDC dc, const RECT& r, bool active, std::int32_t line_height) {
    const float unit = static_cast<float>(line_height) / 22.0f;
    const auto corner = static_cast<std::int32_t>(std::max(unit * 14.0f, 10.0f));
    const auto square = static_cast<std::int32_t>(std::max(unit * 12.0f, 8.0f));
    if (active) frame(dc, r, paint_color::grey);
    const COLORREF line_color = active ? paint_color::text : paint_color::grey;
    const LONG R = r.right;
    const LONG B = r.bottom;
    draw_line_pen(dc, line_color, {R - corner, B - 1}, {R - 1, B - 1});
    draw_line_pen(dc, line_color, {R - 1, B - corner}, {R - 1, B - 1});
    fill(dc, RECT{R - square, B - square, R, B}, active ? paint_color::heading : paint_color::grey);
}

void paint_image_line(EditorState& state, HDC dc, const FontSet& fonts, const EditorPaintContext& context,
                      const VisualLine& line, LineGeometry at) {
    ImageCache& cache = image_cache_of(state);
    const LineImage& image = *line.image;
    const std::filesystem::path resolved =
        storage::resolve_image_path(state.document_path, state.section_dir, image.path);
    const std::int32_t pad = image_gap(state.laid_line_height);
    const std::int64_t iy = std::int64_t{at.y} + pad;
    const std::int32_t w = image.display_width;
    const std::int32_t h = image.display_height;
    const RECT r{at.x0, sat(iy), sat(std::int64_t{at.x0} + w), sat(iy + h)};
    const bool hovered = context.mouse_inside && r.left <= context.mouse_x && context.mouse_x < r.right &&
                         r.top <= context.mouse_y && context.mouse_y < r.bottom;
    // During a resize the image stays active even when the mouse has left its rectangle. The line
    // is recognised by its start position.
    const bool active = hovered || (context.resize_active && context.resize_line == line.start_char);

    // Without a display size there is nothing to decode for, so the cache is not touched.
    if (w <= 0 || h <= 0) {
        draw_placeholder(dc, fonts, image, r);
        draw_image_marks(dc, r, active, state.laid_line_height);
        return;
    }
    ++cache.tick;
    const auto uw = static_cast<std::uint32_t>(w);
    const auto uh = static_cast<std::uint32_t>(h);
    auto found = cache.entries.find(resolved);
    bool placeholder_only = false;
    if (found != cache.entries.end()) {
        const CachedImage& e = found->second;
        // A bitmap fits only if it was decoded for exactly this display size. After a size change
        // a new decode is requested, and until it arrives the old bitmap is drawn stretched to the
        // new size.
        const bool fits = e.bitmap && e.decoded_w == uw && e.decoded_h == uh;
        // A failed image without a fitting bitmap is not requested again here, or every repaint
        // would start the same decode once more.
        if (e.failed && !fits) {
            placeholder_only = true;
        } else if (!fits && !e.loading && cache.in_flight <= 2) {
            start_decode(cache, resolved, uw, uh);
        }
    } else if (cache.in_flight <= 2) {
        // While more than two decodes are in flight none is started here; the image gets its next
        // chance when it is painted again.
        start_decode(cache, resolved, uw, uh);
    }

    if (placeholder_only) {
        draw_placeholder(dc, fonts, image, r);
    } else {
        cache.drawn_this_frame.insert(resolved);
        // The lookup is repeated because `found` still holds the end iterator if the path had no
        // entry before the decode was requested.
        found = cache.entries.find(resolved);
        if (found == cache.entries.end()) {
            draw_placeholder(dc, fonts, image, r);
        } else {
            CachedImage& e = found->second;
            e.last_used = cache.tick;
            if (e.bitmap && e.bitmap->ok) {
                // The constant alpha of 255 leaves transparency to the bitmap's own alpha channel.
                // AlphaBlend also scales the source to w by h.
                BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                AlphaBlend(dc, r.left, r.top, w, h, e.bitmap->hdc.get(), 0, 0,
                           static_cast<int>(e.bitmap->width), static_cast<int>(e.bitmap->height), blend);
            } else if (e.failed) {
                draw_placeholder(dc, fonts, image, r);
            } else {
                // Still being decoded: an empty frame holds the place, without the caption for a
                // missing image.
                frame(dc, r, paint_color::frame);
            }
        }
    }
    draw_image_marks(dc, r, active, state.laid_line_height);
}

void paint_text_line(const EditorState& state, HDC dc, const FontSet& fonts,
                     const EditorPaintContext& context, const VisualLine& line, LineGeometry at) {
    const std::u32string chars = segment_chars(state.text, line);
    const BackgroundInputs in{highlight_range(state), state.cursor, state.anchor, context.focused};
    // The backgrounds have to be filled before any run is drawn, since the text is written
    // transparently and a later fill would cover it.
    for (const Stretch& s : background_stretches(line, chars.size(), in)) {
        fill(dc,
             RECT{sat(std::int64_t{at.x0} + s.left), at.y, sat(std::int64_t{at.x0} + s.right),
                  sat(std::int64_t{at.y} + line.height)},
             s.color);
    }
    const COLORREF color = line.heading > 0 ? paint_color::heading : paint_color::text;
    for (const TextRun& run : text_runs(line, chars)) {
        std::wstring text = utf16(run.chars);
        draw_run(dc, fonts, line, text, run.first, run.bold, run.italic, at.x0, at.y, color);
    }
}

void paint_gutter(const EditorState& state, HDC dc, const FontSet& fonts, const RECT& r, std::size_t first,
                  std::size_t end) {
    const std::int32_t margin = std::max(2, state.laid_padding / 2);
    std::optional<std::uint32_t> caret_line;
    // The caret's line is compared by logical number, so its number is emphasised even when the
    // caret is in a later wrapped segment. If the caret has no laid-out line, no number is
    // emphasised.
    if (const VisualLine* v = line_at(state, state.cursor)) caret_line = v->line_no;
    for (std::size_t i = first; i < end; ++i) {
        const VisualLine& line = state.lines[i];
        // A wrapped line shows its number once, beside its first segment. If that segment is
        // scrolled out above, the visible rest goes without a number.
        if (!line.first_segment) continue;
        const std::int64_t y = std::int64_t{line.y} + r.top - state.scroll_y;
        const RECT box{r.left, sat(y), sat(std::int64_t{r.left} + state.laid_gutter - margin),
                       sat(y + line.height)};
        const COLORREF color = caret_line == line.line_no ? paint_color::grey : paint_color::line_number;
        platform::gdi::draw_text_line(dc, std::to_string(line.line_no), box, fonts.small_normal, color,
                                      DT_RIGHT);
    }
    fill(dc,
         RECT{sat(std::int64_t{r.left} + state.laid_gutter - 1), r.top,
              sat(std::int64_t{r.left} + state.laid_gutter), r.bottom},
         paint_color::frame);
}

}  // namespace

// Draws one run at the offset of its first character and empties `run`, so the caller can refill
// it. The font, text colour and background mode stay set in dc; in paint_editor the SaveDC and
// RestoreDC pair undoes them.
void draw_run(HDC dc, const FontSet& fonts, const VisualLine& line, std::wstring& run, std::size_t first,
              bool bold, bool italic, std::int32_t x0, std::int32_t y, COLORREF color) {
    if (run.empty()) return;
    const FontGroup& group = fonts.groups[std::min<std::size_t>(line.heading, 5)];
    const HFONT font = bold && italic ? group.bold_italic
                       : bold         ? group.bold
                       : italic       ? group.italic
                                      : group.normal;
    std::int32_t offset = 0;
    // A line without offsets starts its run at x0, and an index past the boundaries falls back to
    // the segment's right edge.
    if (!line.x.empty()) offset = first < line.x.size() ? line.x[first] : line.x.back();
    if (font != nullptr) SelectObject(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, sat(std::int64_t{x0} + offset), y, 0, nullptr, run.data(), static_cast<UINT>(run.size()),
                nullptr);
    run.clear();
}

void paint_editor(EditorState& state, HDC dc, const FontSet& fonts, const EditorPaintContext& context) {
    ImageCache& cache = image_cache_of(state);
    // Finished decodes are taken in before any line is drawn, so their images can already appear
    // in this pass.
    take_decoded_images(cache);
    cache.drawn_this_frame.clear();
    const RECT& r = context.rect;
    fill(dc, r, paint_color::background);

    const std::vector<VisualLine>& lines = state.lines;
    const std::int64_t view_top = state.scroll_y;
    const std::int64_t view_bottom = view_top + (std::int64_t{r.bottom} - r.top);
    // Both searches are binary and rely on the lines being ordered from top to bottom. With
    // view_top = 100, a line at y = 80 with height 20 ends exactly at the edge and is skipped;
    // `end` is the first line that starts at or below the view's bottom.
    const auto first = static_cast<std::size_t>(
        std::partition_point(lines.begin(), lines.end(),
                             [&](const VisualLine& v) { return std::int64_t{v.y} + v.height <= view_top; }) -
        lines.begin());
    const auto end = static_cast<std::size_t>(
        std::partition_point(lines.begin(), lines.end(),
                             [&](const VisualLine& v) { return v.y < view_bottom; }) -
        lines.begin());

    const std::int32_t x0 = sat(std::int64_t{r.left} + state.text_left - state.scroll_x);
    const int saved = SaveDC(dc);
    // Clipping keeps text and images that are scrolled to the left from being drawn over the
    // gutter.
    IntersectClipRect(dc, sat(std::int64_t{r.left} + state.text_left), r.top, r.right, r.bottom);
    for (std::size_t i = first; i < end; ++i) {
        const VisualLine& line = lines[i];
        const LineGeometry at{x0, sat(std::int64_t{line.y} + r.top - state.scroll_y)};
        if (line.image) {
            paint_image_line(state, dc, fonts, context, line, at);
        } else {
            paint_text_line(state, dc, fonts, context, line, at);
        }
    }
    // The clip has to be lifted before the gutter is painted, because it leaves the gutter out.
    // SaveDC returns 0 on failure, and then there is no saved state to restore.
    if (saved != 0) RestoreDC(dc, saved);

    if (state.laid_gutter > 0) paint_gutter(state, dc, fonts, r, first, std::max(first, end));
    // Eviction waits until all lines are drawn, when drawn_this_frame and the last_used ticks
    // reflect this pass.
    evict_images(cache);
}

}  // namespace editor
