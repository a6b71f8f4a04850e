#pragma once
// Character widths in the editor's fonts, measured once per font and character
// on a memory device context of its own.

#include <windows.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/gdi/gdi_handle.h"

namespace editor {

class TextMeasurer {
public:
    // A memory context compatible with the screen.
    TextMeasurer();

    [[nodiscard]] std::int32_t char_width(HFONT font, char32_t c);
    [[nodiscard]] std::int32_t space_width(HFONT font);
    // Sum of the character widths: a TAB is four spaces, LF and CR are 0; no kerning.
    [[nodiscard]] std::int32_t text_width(HFONT font, std::string_view utf8);

    // Forgets every width; called whenever the font set is replaced.
    void clear();
    // Changes at every clear(), so that copies of widths kept elsewhere can tell.
    [[nodiscard]] std::uint64_t epoch() const { return epoch_; }
    [[nodiscard]] std::size_t cached_widths() const;
    [[nodiscard]] HDC dc() const { return dc_.get(); }

private:
    struct FontWidths {
        std::array<std::int32_t, 128> ascii;
        std::unordered_map<char32_t, std::int32_t> other;
        std::size_t ascii_count = 0;
        FontWidths() { ascii.fill(-1); }
    };
    std::int32_t measure(HFONT font, const wchar_t* units, int count);
    FontWidths& widths_of(HFONT font);

    platform::gdi::UniqueDc dc_;
    HFONT selected_ = nullptr;
    // char_widths, by font handle and then character.
    std::unordered_map<HFONT, FontWidths> char_widths_;
    std::unordered_map<HFONT, std::int32_t> space_widths_;
    HFONT last_font_ = nullptr;
    FontWidths* last_widths_ = nullptr;
    std::uint64_t epoch_ = 1;
};

}  // namespace editor
