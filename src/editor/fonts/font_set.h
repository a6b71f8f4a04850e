#pragma once
// The editor's fonts: one face at one size for one DPI, with bold and italic
// forms, a small size and one group per heading level.

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_handle.h"
#include "storage/settings.h"

namespace editor {

inline constexpr std::string_view kDefaultFontFace = "Microsoft YaHei UI";

// The fonts of one text level; the handles are owned by the FontSet.
struct FontGroup {
    HFONT normal = nullptr;
    HFONT bold = nullptr;
    HFONT italic = nullptr;
    HFONT bold_italic = nullptr;
    std::int32_t line_height = 0;
    float size_pt = 0;
};

struct FontSet {
    std::string face;
    // Every handle the set created, once each, in creation order; the groups
    // and the body and small fields borrow from it.
    std::vector<platform::gdi::UniqueFont> fonts;
    HFONT body_normal = nullptr;
    HFONT body_bold = nullptr;
    HFONT small_normal = nullptr;
    HFONT small_bold = nullptr;
    // 0 is the body text, 1 to 5 the heading levels (level 6 uses 5).
    std::array<FontGroup, 6> groups{};
    std::uint32_t dpi = 96;
    float size_pt = 0;
    std::int32_t line_height = 0;
    std::int32_t small_line_height = 0;
};

// A font GDI cannot create stays a null handle and draws in the default font.
[[nodiscard]] FontSet build_font_set(std::uint32_t dpi, float size_pt, std::string_view face);
// Deletes each distinct handle of the set once.
void release_font_set(FontSet&& set);

class TextMeasurer;
// Puts `next` in place of `current`: the measurer forgets its widths (and
// lets go of the old fonts) before the old set is released.
void replace_font_set(FontSet& current, FontSet next, TextMeasurer& measurer);
// A new set at the current set's DPI with the size and face of `settings`,
// in place of the current one. The caller asks the editor for a relayout.
void apply_font_settings(FontSet& current, TextMeasurer& measurer, const storage::Settings& settings);

// round(size × dpi / 72), half away from zero, saturated.
[[nodiscard]] std::int32_t font_pixel_height(float size_pt, std::uint32_t dpi);
// max(10, tmHeight + a positive tmExternalLeading) of a font.
[[nodiscard]] std::int32_t font_line_height(HFONT font);

}  // namespace editor
