#pragma once
// What the input handlers keep between messages: the mouse, the drags and a
// high surrogate waiting for its low half.

#include <cstdint>
#include <optional>

namespace ui::input {

// An image's size handle being dragged (set by the mouse handler).
struct ResizeDrag {
    bool active = false;
    std::uint64_t line_pos = 0;
    float start_width = 0;
    std::int32_t start_x = 0;
    float aspect = 0;
};

struct InputState {
    bool mouse_inside = false;
    std::int32_t mouse_x = 0;
    std::int32_t mouse_y = 0;
    std::optional<std::uint16_t> pending_surrogate;
    bool drag_selecting = false;
    ResizeDrag resize_drag;
};

}  // namespace ui::input
