/*
 * Computes the find bar's layout and decisions from plain values, without touching a window. The
 * control table is in unscaled units, while the size and place are returned scaled. The table's
 * second row belongs to replace mode, which also selects the taller bar.
 */
#include "ui/find_bar/bar_rules.h"

#include <algorithm>
#include <array>

namespace ui::find_bar {

namespace {

constexpr float m = 8.0f;
constexpr float h = kControlHeight;
constexpr float e = 190.0f;
// 8 + 22 + 4 = 34, so the second row ends at 56.
constexpr float row2 = m + h + 4.0f;

constexpr std::array<ControlSpec, 8> kControls{{
    {kSearchField, ControlKind::Edit, m, m, e, false},
    {kPreviousButton, ControlKind::Button, 2 * m + e, m, 30, false},
    {kNextButton, ControlKind::Button, 2 * m + e + 32, m, 30, false},
    {kCounter, ControlKind::Static, 2 * m + e + 68, m, 70, false},
    {kCloseButton, ControlKind::Button, kBarWidth - m - 48, m, 48, false},
    {kReplaceField, ControlKind::Edit, m, row2, e, true},
    {kReplaceButton, ControlKind::Button, 2 * m + e, row2, 70, true},
    {kReplaceAllButton, ControlKind::Button, 2 * m + e + 74, row2, 82, true},
}};

}  // namespace

std::span<const ControlSpec> control_specs() { return kControls; }

BarRect bar_size(float scale, bool replace_mode) {
    return {0, 0, scaled(kBarWidth, scale), scaled(replace_mode ? kReplaceHeight : kFindHeight, scale)};
}

BarRect bar_place(const Rect& client, const LayoutMetrics& metrics, float scale, bool replace_mode) {
    BarRect r = bar_size(scale, replace_mode);
    // With a client right edge of 1000 at scale 1 the bar starts at 1000 - 430 - 14 = 556; at 600
    // it would be 156, so a panel edge of 304 wins. The sums are 64-bit so that they cannot
    // overflow before the clamp.
    const std::int64_t right_aligned = std::int64_t{client.right} - r.width - scaled(14, scale);
    const std::int64_t panel_edge = std::int64_t{metrics.panel_w} + metrics.splitter_gap;
    r.x = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::max(right_aligned, panel_edge), INT32_MIN, INT32_MAX));
    r.y = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{client.top} + metrics.header_h + scaled(8, scale), INT32_MIN, INT32_MAX));
    return r;
}

std::string match_counter_text(std::uint64_t count, std::uint64_t current) {
    if (count == 0) return "0";
    return std::to_string(current + 1) + "/" + std::to_string(count);
}

EnterAction enter_action(bool replace_mode, int focused_id, bool has_matches, bool shift) {
    // Tested before the matches, so Enter here asks for a replacement even when there are none,
    // with or without Shift.
    if (replace_mode && focused_id == kReplaceField) return EnterAction::ReplaceCurrent;
    if (!has_matches) return EnterAction::Nothing;
    return shift ? EnterAction::StepBackward : EnterAction::StepForward;
}

}  // namespace ui::find_bar
