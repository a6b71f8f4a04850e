#pragma once
// The find bar's arithmetic and decisions, kept apart from its window: where
// each control stands, the bar's size and place, the counter text and what
// Enter does.

#include <cstdint>
#include <span>
#include <string>

#include "ui/layout.h"

namespace ui::find_bar {

// Control ids.
inline constexpr int kSearchField = 101;
inline constexpr int kReplaceField = 102;
inline constexpr int kPreviousButton = 110;
inline constexpr int kNextButton = 111;
inline constexpr int kReplaceButton = 112;
inline constexpr int kReplaceAllButton = 113;
inline constexpr int kCloseButton = 114;
inline constexpr int kCounter = 120;

enum class ControlKind : std::uint8_t { Edit, Button, Static };

// One control in device-independent pixels; every control is kControlHeight high.
struct ControlSpec {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    float x = 0;
    float y = 0;
    float width = 0;
    bool replace_row = false;  // shown only in replace mode
};

inline constexpr float kControlHeight = 22.0f;
inline constexpr float kBarWidth = 430.0f;
inline constexpr float kFindHeight = 44.0f;
inline constexpr float kReplaceHeight = 76.0f;

// In creation order; the focusable ones in this order are the focus list.
[[nodiscard]] std::span<const ControlSpec> control_specs();

struct BarRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const BarRect&, const BarRect&) = default;
};

// The bar's width and height at `scale` (DPI / 96); x and y are 0.
[[nodiscard]] BarRect bar_size(float scale, bool replace_mode);

// Right-aligned under the header, but never over the navigation panel.
// `scale` is the editor fonts' DPI / 96.
[[nodiscard]] BarRect bar_place(const Rect& client, const LayoutMetrics& m, float scale, bool replace_mode);

// "{current + 1}/{count}", or "0" without matches.
[[nodiscard]] std::string match_counter_text(std::uint64_t count, std::uint64_t current);

enum class EnterAction : std::uint8_t { Nothing, ReplaceCurrent, StepForward, StepBackward };

// Enter anywhere in the bar: in the replacement field (replace mode) it
// replaces, everywhere else it steps through the matches.
[[nodiscard]] EnterAction enter_action(bool replace_mode, int focused_id, bool has_matches, bool shift);

}  // namespace ui::find_bar
