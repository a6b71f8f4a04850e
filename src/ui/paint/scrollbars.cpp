/*
 * Turns the text rectangle, the content size and the scroll offset into track and thumb
 * rectangles. Both bars share thumb_span, one passing heights and the other widths.
 */
#include "ui/paint/scrollbars.h"

#include <algorithm>

namespace ui::paint {

namespace {

struct Span {
    std::int32_t start = 0;
    std::int32_t length = 0;
};

// The thumb along a track of `size` pixels starting at `origin`.
Span thumb_span(std::int32_t origin, std::int32_t size, std::int32_t content, std::int32_t scroll) {
    const std::int64_t s = size;
    // The thumb takes the share of the track that the view has of the content, but at least 24:
    // size 400, content 1600 and scroll 600 give length 100 and start origin + 300 * 600 / 1200 =
    // origin + 150. The products are 64-bit because a long text could overflow 32 bits.
    const std::int64_t length = std::max<std::int64_t>(24, s * s / content);
    const std::int64_t start =
        origin + (s - length) * scroll / std::max<std::int64_t>(1, std::int64_t{content} - s);
    return {static_cast<std::int32_t>(start), static_cast<std::int32_t>(length)};
}

}  // namespace

ScrollbarGeometry vertical_scrollbar(const Rect& t, std::int32_t scrollbar_w, std::int32_t content_height,
                                     std::int32_t scroll_y) {
    ScrollbarGeometry g;
    const std::int32_t h = t.bottom - t.top;
    if (content_height <= h) return g;
    g.track = {t.right, t.top, t.right + scrollbar_w, t.bottom};
    // thumb_span divides by the content size, which is above 0 here because it exceeds h.
    if (h >= 9) {
        const Span s = thumb_span(t.top, h, content_height, scroll_y);
        g.thumb = Rect{t.right + 2, s.start, t.right + scrollbar_w - 2, s.start + s.length};
    }
    return g;
}

ScrollbarGeometry horizontal_scrollbar(const Rect& t, std::int32_t scrollbar_w, std::int32_t content_width,
                                       std::int32_t scroll_x) {
    ScrollbarGeometry g;
    const std::int32_t w = t.right - t.left;
    if (content_width <= w) return g;
    g.track = {t.left, t.bottom, t.right, t.bottom + scrollbar_w};
    if (w >= 9) {
        const Span s = thumb_span(t.left, w, content_width, scroll_x);
        g.thumb = Rect{s.start, t.bottom + 2, s.start + s.length, t.bottom + scrollbar_w - 2};
    }
    return g;
}

}  // namespace ui::paint
