/*
 * Maps a virtual-key code and the held modifiers to an editor command through two switch tables,
 * one for Ctrl combinations and one for everything else. No editor state is read or changed here:
 * the result is a plain value that handle_key in keys.cpp carries out. Escape and Ctrl+Shift+F are
 * settled before the tables are consulted, and they alone come back with common_tail false.
 */
#include "ui/input/key_routing.h"

namespace ui::input {

namespace {

// Letters are matched as upper-case literals because a letter's virtual-key code equals its
// upper-case ASCII value whether or not Shift is down. Shift changes the outcome for Enter and Z
// here; for the other keys run_command receives it separately.
KeyCommand ctrl_table(std::uint16_t key, bool shift) {
    switch (key) {
        case vk::back:
            return KeyCommand::DeleteWordBackward;
        case vk::del:
            return KeyCommand::DeleteWordForward;
        case vk::enter:
            // Ctrl+Enter without Shift yields None and does not fall back to the plain table's
            // Newline.
            return shift ? KeyCommand::TimeDivider : KeyCommand::None;
        case vk::end:
            return KeyCommand::TextEnd;
        case vk::home:
            return KeyCommand::TextStart;
        case vk::left:
            return KeyCommand::WordLeft;
        case vk::right:
            return KeyCommand::WordRight;
        case vk::up:
            return KeyCommand::MoveLineUp;
        case vk::down:
            return KeyCommand::MoveLineDown;
        case 'A':
            return KeyCommand::SelectAll;
        case 'B':
            return KeyCommand::Bold;
        case 'C':
            return KeyCommand::Copy;
        case 'D':
            return KeyCommand::DuplicateLine;
        case 'F':
            return KeyCommand::FindBar;  // Ctrl+Shift+F never gets here
        case 'I':
            return KeyCommand::Italic;
        case 'R':
            return KeyCommand::ReplaceBar;
        case 'S':
            return KeyCommand::Save;
        case 'V':
            return KeyCommand::Paste;
        case 'X':
            return KeyCommand::Cut;
        case 'Y':
            return KeyCommand::Redo;
        case 'Z':
            return shift ? KeyCommand::Redo : KeyCommand::Undo;
        default:
            return KeyCommand::None;
    }
}

// Also serves Alt and Ctrl+Alt presses, since ctrl_held is false for both. Letters fall to None,
// as their text arrives through WM_CHAR.
KeyCommand plain_table(std::uint16_t key, bool shift) {
    switch (key) {
        case vk::back:
            return KeyCommand::DeleteBackward;
        case vk::tab:
            return shift ? KeyCommand::Outdent : KeyCommand::Tab;
        case vk::enter:
            return KeyCommand::Newline;
        case vk::page_up:
            return KeyCommand::PageUp;
        case vk::page_down:
            return KeyCommand::PageDown;
        case vk::end:
            return KeyCommand::LineEnd;
        case vk::home:
            return KeyCommand::LineStart;
        case vk::left:
            return KeyCommand::Left;
        case vk::right:
            return KeyCommand::Right;
        case vk::up:
            return KeyCommand::Up;
        case vk::down:
            return KeyCommand::Down;
        case vk::del:
            return KeyCommand::DeleteForward;
        default:
            return KeyCommand::None;
    }
}

}  // namespace

KeyRoute route_key(std::uint16_t key, KeyMods mods) {
    // Tested before the modifiers, so Ctrl+Escape and Shift+Escape route the same as Escape.
    if (key == vk::escape) return {KeyCommand::Escape, false};
    if (ctrl_held(mods)) {
        if (mods.shift && key == 'F') return {KeyCommand::SearchAll, false};
        // A Ctrl combination without an entry returns None with common_tail still true.
        return {ctrl_table(key, mods.shift), true};
    }
    return {plain_table(key, mods.shift), true};
}

}  // namespace ui::input
