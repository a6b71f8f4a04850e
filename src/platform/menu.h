#pragma once
// Popup menus that return the chosen command id instead of posting it.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

namespace platform::menu {

struct PopupItem {
    std::string label;
    std::uint32_t id = 0;  // 0 makes a separator; its label is ignored
    bool enabled = true;
};

struct PopupChoice {
    bool chosen = false;
    std::uint32_t id = 0;
};

// Shows the menu at a screen point and waits; dismissing it chooses nothing.
[[nodiscard]] PopupChoice popup_menu(HWND owner, int x, int y, std::span<const PopupItem> items);

}  // namespace platform::menu
