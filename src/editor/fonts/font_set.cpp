/*
 * Builds the GDI fonts for one face, size and DPI, and swaps one set for another. Each handle goes
 * into the set's owning list as it is created, while the groups and the body and small fields hold
 * plain copies, so groups can share handles without deleting them twice. A swap has a fixed order:
 * the measurer lets go, the old fonts are deleted, the new set moves in.
 */
#include "editor/fonts/font_set.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/utf8.h"
#include "editor/fonts/text_measurer.h"

namespace editor {
namespace {

using platform::gdi::UniqueFont;

// Heading levels 1 to 5 relative to the body size.
constexpr std::array<float, 5> kHeadingFactors = {16.0f / 11.0f, 13.0f / 11.0f, 12.0f / 11.0f, 1.0f, 1.0f};

HFONT create_font(FontSet& set, const std::wstring& face, float size_pt, bool bold, bool italic) {
    // A negative height asks GDI for the character height instead of the cell height. The floor of
    // 8 keeps out 0, which would select a default size, and makes the negation unable to overflow.
    const std::int32_t height = std::max(font_pixel_height(size_pt, set.dpi), 8);
    HFONT font = CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE, FALSE,
                             FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             CLEARTYPE_QUALITY, 0, face.c_str());
    set.fonts.emplace_back(font);
    return font;
}

FontGroup create_group(FontSet& set, const std::wstring& face, float size_pt) {
    FontGroup g;
    g.normal = create_font(set, face, size_pt, false, false);
    g.bold = create_font(set, face, size_pt, true, false);
    g.italic = create_font(set, face, size_pt, false, true);
    g.bold_italic = create_font(set, face, size_pt, true, true);
    g.line_height = font_line_height(g.normal);
    g.size_pt = size_pt;
    return g;
}

}  // namespace

std::int32_t font_pixel_height(float size_pt, std::uint32_t dpi) {
    // For example, 11 pt at 96 DPI is 14.67 and becomes 15 pixels.
    const double h = std::round(static_cast<double>(size_pt) * dpi / 72.0);
    // Written as a negated test so that NaN, which fails every comparison, is caught here too and
    // never reaches the cast.
    if (!(h > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (h >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(h);
}

std::int32_t font_line_height(HFONT font) {
    platform::gdi::UniqueDc dc(CreateCompatibleDC(nullptr));
    TEXTMETRICW metrics{};
    {
        platform::gdi::SelectedObject selected(dc.get(), font);
        // A font whose metrics cannot be read gets the lower bound used below, so callers never
        // divide by or advance by a zero height.
        if (!dc || !GetTextMetricsW(dc.get(), &metrics)) return 10;
    }
    // Added in 64 bits so that the sum cannot overflow before it is clamped.
    const std::int64_t height = std::int64_t{metrics.tmHeight} + std::max<LONG>(metrics.tmExternalLeading, 0);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(height, 10, std::numeric_limits<std::int32_t>::max()));
}

FontSet build_font_set(std::uint32_t dpi, float size_pt, std::string_view face) {
    FontSet set;
    // Trimming only decides whether the face is blank; a face that is not blank is kept as given,
    // outer spaces included.
    set.face = base::utf8::trim(face).empty() ? std::string(kDefaultFontFace) : std::string(face);
    set.dpi = dpi;
    set.size_pt = size_pt;
    const std::wstring wide_face = base::utf8::widen(set.face);

    FontGroup& body = set.groups[0];
    body = create_group(set, wide_face, size_pt);
    set.body_normal = body.normal;
    set.body_bold = body.bold;
    set.line_height = body.line_height;

    const float small_pt = std::max(0.82f * size_pt, 8.0f);
    set.small_normal = create_font(set, wide_face, small_pt, false, false);
    set.small_bold = create_font(set, wide_face, small_pt, true, false);
    set.small_line_height = font_line_height(set.small_normal);

    for (std::size_t level = 1; level <= 5; ++level) {
        const float a = std::max(kHeadingFactors[level - 1] * size_pt, 8.0f);
        // A heading as large as the body borrows its four handles. With an 11 pt body, level 1 is
        // 16 pt and gets its own fonts, while levels 4 and 5 share. With a 7 pt body those two are
        // raised to 8 pt and no longer match.
        if (std::fabs(a - size_pt) < 0.01f) {
            set.groups[level] = body;
        } else {
            set.groups[level] = create_group(set, wide_face, a);
        }
        set.groups[level].size_pt = a;
    }
    return set;
}

void release_font_set(FontSet&& set) {
    // The owners delete their fonts; the borrowed handles go with them.
    set.fonts.clear();
    set.face.clear();
    set.groups = {};
    set.body_normal = set.body_bold = set.small_normal = set.small_bold = nullptr;
}

}  // namespace editor

namespace editor {

void replace_font_set(FontSet& current, FontSet next, TextMeasurer& measurer) {
    // Must come first: the measurer's widths are keyed by handle value, and GDI may give a deleted
    // font's value to a later font, which would then be answered with the old widths.
    measurer.clear();
    release_font_set(std::move(current));
    current = std::move(next);
}

void apply_font_settings(FontSet& current, TextMeasurer& measurer, const storage::Settings& settings) {
    // The new set is complete before the old one is released, and the DPI is read while the old
    // set is still intact.
    replace_font_set(current, build_font_set(current.dpi, settings.font_size, settings.font_family),
                     measurer);
}

}  // namespace editor
