#pragma once
// The mouse gestures that hold the capture between press and release.

#include <cstdint>
#include <optional>

#include "storage/topic_path.h"
#include "ui/nav/action.h"

namespace ui::input::mouse {

inline constexpr std::uint8_t kNoScrollDrag = 2;

struct MouseGestures {
    // Pressed on a topic row or "All topics": runs on release unless a drag started.
    std::optional<nav::Action> pending_click;
    std::int32_t scroll_grab = 0;              // the pointer's offset inside the dragged thumb
    std::uint8_t scroll_drag = kNoScrollDrag;  // 0 horizontal thumb, 1 vertical thumb
    bool splitter_drag = false;
    // The topic pressed; the drag itself is the panel's `dragged_topic`.
    std::optional<storage::TopicPath> drag_candidate;
    std::int32_t press_x = 0;
    std::int32_t press_y = 0;
};

}  // namespace ui::input::mouse
