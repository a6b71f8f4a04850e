#pragma once
// Which editor command a key press runs, from its virtual-key code and the
// modifiers held. Kept free of window code so the tables can be checked alone.

#include <cstdint>
#include <optional>

namespace ui::input {

// The virtual-key codes the tables name (the values of <windows.h>).
namespace vk {
inline constexpr std::uint16_t back = 0x08;
inline constexpr std::uint16_t tab = 0x09;
inline constexpr std::uint16_t enter = 0x0D;
inline constexpr std::uint16_t shift = 0x10;
inline constexpr std::uint16_t control = 0x11;
inline constexpr std::uint16_t escape = 0x1B;
inline constexpr std::uint16_t page_up = 0x21;
inline constexpr std::uint16_t page_down = 0x22;
inline constexpr std::uint16_t end = 0x23;
inline constexpr std::uint16_t home = 0x24;
inline constexpr std::uint16_t left = 0x25;
inline constexpr std::uint16_t up = 0x26;
inline constexpr std::uint16_t right = 0x27;
inline constexpr std::uint16_t down = 0x28;
inline constexpr std::uint16_t del = 0x2E;
inline constexpr std::uint16_t f5 = 0x74;
}  // namespace vk

// The modifier keys as GetKeyState reports them.
struct KeyMods {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// Ctrl counts only while Alt is up: Ctrl+Alt is AltGr, which types.
[[nodiscard]] constexpr bool ctrl_held(KeyMods mods) { return mods.ctrl && !mods.alt; }
// A character is typed unless exactly one of Ctrl and Alt is down.
[[nodiscard]] constexpr bool typing_blocked(KeyMods mods) { return mods.ctrl != mods.alt; }

enum class KeyCommand : std::uint8_t {
    None,  // no entry: only the common tail runs
    Escape,
    SearchAll,
    DeleteBackward,
    DeleteForward,
    Tab,      // indent the selected lines, or insert a tab
    Outdent,  // only with a selection
    Newline,
    PageUp,
    PageDown,
    LineEnd,
    LineStart,
    Left,
    Right,
    Up,
    Down,
    DeleteWordBackward,
    DeleteWordForward,
    TimeDivider,
    TextEnd,
    TextStart,
    WordLeft,
    WordRight,
    MoveLineUp,
    MoveLineDown,
    SelectAll,
    Bold,
    Copy,
    DuplicateLine,
    FindBar,
    Italic,
    ReplaceBar,
    Save,
    Paste,
    Cut,
    Redo,
    Undo,
};

struct KeyRoute {
    KeyCommand command = KeyCommand::None;
    bool common_tail = true;  // Esc and the search-all dialog skip it
    friend bool operator==(const KeyRoute&, const KeyRoute&) = default;
};

[[nodiscard]] KeyRoute route_key(std::uint16_t key, KeyMods mods);

}  // namespace ui::input
