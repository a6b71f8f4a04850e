#pragma once
// What the settings dialog decides without a window: the font size steps,
// the size's text, where each control goes, and the font list's order and
// rows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui::settings_dlg {

// Control ids.
inline constexpr int kLanguageLabel = 200;
inline constexpr int kChinese = 201;
inline constexpr int kEnglish = 202;
inline constexpr int kLanguageHint = 203;
inline constexpr int kStorageLabel = 210;
inline constexpr int kStorageFolder = 211;
inline constexpr int kChange = 212;
inline constexpr int kFontSizeLabel = 220;
inline constexpr int kSmaller = 221;
inline constexpr int kFontSize = 222;
inline constexpr int kLarger = 223;
inline constexpr int kFontSizeRange = 224;
inline constexpr int kFontList = 225;
inline constexpr int kFontLabel = 226;
inline constexpr int kWrap = 230;
inline constexpr int kLineNumbers = 231;
inline constexpr int kShowDiary = 233;
inline constexpr int kClose = 250;

// The size one step away, kept within 10 to 28; none when the step changes
// nothing (already at the bound).
[[nodiscard]] std::optional<float> step_font_size_value(float size, int delta);

// "15 pt": no decimals, an exact half to the even number.
[[nodiscard]] std::string font_size_text(float size);
// A bound of the range note, printed the same way.
[[nodiscard]] std::string whole_points(float size);

struct ControlBox {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline constexpr std::size_t kControlCount = 18;

// Every control in creation order (the Close button last), in pixels for
// the dialog's DPI and the editor's font size.
struct SettingsGeometry {
    int line_height = 0;
    int row = 0;            // a text row
    int button_height = 0;  // the size steps and Close
    std::array<ControlBox, kControlCount> controls{};
    int client_width = 0;
    int client_height = 0;  // 14 DIP below the Close button
};

[[nodiscard]] SettingsGeometry settings_geometry(std::uint32_t dpi, float font_size);
[[nodiscard]] const ControlBox* find_box(const SettingsGeometry& geometry, int id);

// Stable sort by the UTF-8 bytes of the names' Unicode lowercase forms.
void sort_font_names(std::vector<std::string>& names);
// Drops every name equal, byte for byte, to the one before it.
void drop_repeated_names(std::vector<std::string>& names);

// Row 0 is the default font; row r > 0 is names[r - 1].
[[nodiscard]] std::string font_for_row(const std::vector<std::string>& names, int row);
// The row of the name equal to `family` byte for byte, 0 when none is.
[[nodiscard]] int row_for_font(const std::vector<std::string>& names, std::string_view family);

}  // namespace ui::settings_dlg
