/*
 * Holds the calculations behind the settings dialog, apart from any window: stepping and printing
 * the font size, placing the controls, and converting between font names and combo box rows. The
 * geometry is computed from top to bottom with a running y. The two row functions mirror each
 * other and must change together.
 */
#include "ui/settings_dlg/settings_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/dialog/metrics.h"
#include "search_all/lower_case.h"
#include "storage/settings.h"

namespace ui::settings_dlg {

std::optional<float> step_font_size_value(float size, int delta) {
    float v = size + static_cast<float>(delta);
    if (v < storage::kMinFontSize) v = storage::kMinFontSize;
    if (v > storage::kMaxFontSize) v = storage::kMaxFontSize;
    // A step that is clamped back to where it started reports no change: at the maximum, +1 gives
    // nullopt.
    if (v == size) return std::nullopt;
    return v;
}

// The text can differ from the exact size: 12.5 gives "12" and 13.5 gives "14".
std::string whole_points(float size) {
    // Casting an infinity or NaN to an integer is undefined, so these print as 0.
    if (!std::isfinite(size)) return "0";
    // nearbyint rounds an exact half to the even neighbour.
    return std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(size))));
}

std::string font_size_text(float size) { return whole_points(size) + " pt"; }

SettingsGeometry settings_geometry(std::uint32_t dpi, float font_size) {
    const auto px = [dpi](float dip) { return platform::dialog::scale_dip(dip, dpi); };
    SettingsGeometry g;
    g.line_height = platform::dialog::dialog_line_height(dpi, font_size);
    const int row = std::max(g.line_height + px(6), px(22));
    const int bh = std::max(g.line_height + px(10), px(26));
    g.row = row;
    g.button_height = bh;
    const int x0 = px(14);

    std::size_t n = 0;
    // Boxes are stored in call order, so controls needs a slot for each put.
    const auto put = [&](int id, int x, int y, int w, int h) { g.controls[n++] = {id, x, y, w, h}; };
    int y = px(12);
    put(kLanguageLabel, x0, y, px(150), row);
    put(kChinese, x0 + px(150), y, px(100), row);
    put(kEnglish, x0 + px(150) + px(110), y, px(120), row);
    y += row + px(4);
    put(kLanguageHint, x0, y, px(612), row);
    y += row + px(10);
    put(kStorageLabel, x0, y, px(300), row);
    y += row + px(4);
    put(kStorageFolder, x0, y, px(430), row);
    put(kChange, x0 + px(440), y, px(140), row);
    y += row + px(14);
    put(kFontSizeLabel, x0, y, px(300), row);
    y += row + px(4);
    put(kSmaller, x0, y, px(60), bh);
    put(kFontSize, x0 + px(70), y, px(80), row);
    put(kLarger, x0 + px(160), y, px(60), bh);
    put(kFontSizeRange, x0 + px(230), y, px(300), row);
    y += bh + px(12);
    put(kFontLabel, x0, y, px(150), row);
    // A combo box's height includes its dropped list, hence the extra 220; y then moves on by the
    // closed row only.
    put(kFontList, x0 + px(150), y, px(612) - (x0 + px(150)), row + px(220));
    y += row + px(10);
    put(kWrap, x0, y, px(612), row);
    y += row + px(2);
    put(kLineNumbers, x0, y, px(612), row);
    y += row + px(2);
    put(kShowDiary, x0, y, px(612), row);
    const int close_y = y + row + px(10);
    g.client_width = px(640);
    // Right-aligned: before scaling, 640 - 14 - 96 = 530, so the button ends at 626, where the
    // rows 612 wide that start at 14 end too.
    put(kClose, g.client_width - px(14) - px(96), close_y, px(96), bh);
    g.client_height = close_y + bh + px(14);
    return g;
}

const ControlBox* find_box(const SettingsGeometry& geometry, int id) {
    for (const ControlBox& box : geometry.controls) {
        if (box.id == id) return &box;
    }
    return nullptr;
}

void sort_font_names(std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    // The key is finished before the name is moved, as std::move alone changes nothing. Each key
    // is made once, not for every comparison.
    for (std::string& name : names) keyed.emplace_back(search_all::to_lower(name), std::move(name));
    // std::string compares as unsigned bytes, a proper prefix first.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    names.clear();
    for (auto& [key, name] : keyed) names.push_back(std::move(name));
}

void drop_repeated_names(std::vector<std::string>& names) {
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

std::string font_for_row(const std::vector<std::string>& names, int row) {
    // Row 0, no selection and a row past the end give the empty name: with 3 names, rows 1 to 3
    // are valid and row 3 is names[2].
    if (row <= 0 || static_cast<std::size_t>(row) > names.size()) return {};
    return names[static_cast<std::size_t>(row) - 1];
}

int row_for_font(const std::vector<std::string>& names, std::string_view family) {
    const auto it = std::find(names.begin(), names.end(), family);
    if (it == names.end()) return 0;
    return static_cast<int>(it - names.begin()) + 1;
}

}  // namespace ui::settings_dlg
