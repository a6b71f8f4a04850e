/*
 * Checks two steps between a key press and the editor: which command a key and its modifiers
 * reach, and which characters come out of a run of UTF-16 units. Both are table tests on plain
 * functions, with no window involved. Routing is asked afresh for each row, while character input
 * carries a waiting high surrogate from one unit to the next in a variable the caller owns.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ui/input/key_routing.h"
#include "ui/input/typed_char.h"

namespace {

using ui::input::KeyCommand;
using ui::input::KeyMods;
using ui::input::KeyRoute;
using ui::input::route_key;
namespace vk = ui::input::vk;

// The command and the common-tail flag vary independently: a key with no command can still run the
// tail, while SearchAll and Escape are commands that skip it.
struct RouteCase {
    std::uint16_t key;
    KeyMods mods;
    KeyRoute expected;
};

// The initializers are positional, in the order Ctrl, Shift, Alt, so a swapped pair would still
// compile and test another combination.
constexpr KeyMods kNone{};
constexpr KeyMods kShift{false, true, false};
constexpr KeyMods kCtrl{true, false, false};
constexpr KeyMods kCtrlShift{true, true, false};
constexpr KeyMods kAltGr{true, false, true};
constexpr KeyMods kAltGrShift{true, true, true};

// Shift can change what a Ctrl key does: Ctrl+Z is Undo but Ctrl+Shift+Z is Redo, and Ctrl+Enter
// has no command while Ctrl+Shift+Enter is TimeDivider.
TEST(KeyRouting, KeysReachTheirCommands) {
    const std::vector<RouteCase> cases = {
        {vk::back, kNone, {KeyCommand::DeleteBackward, true}},
        {vk::back, kShift, {KeyCommand::DeleteBackward, true}},
        {vk::tab, kNone, {KeyCommand::Tab, true}},
        {vk::tab, kShift, {KeyCommand::Outdent, true}},
        {vk::enter, kShift, {KeyCommand::Newline, true}},
        {vk::page_up, kShift, {KeyCommand::PageUp, true}},
        {vk::home, kNone, {KeyCommand::LineStart, true}},
        {vk::del, kNone, {KeyCommand::DeleteForward, true}},
        {vk::back, kCtrl, {KeyCommand::DeleteWordBackward, true}},
        {vk::del, kCtrlShift, {KeyCommand::DeleteWordForward, true}},
        {vk::enter, kCtrlShift, {KeyCommand::TimeDivider, true}},
        {vk::enter, kCtrl, {KeyCommand::None, true}},
        {vk::home, kCtrlShift, {KeyCommand::TextStart, true}},
        {vk::left, kCtrl, {KeyCommand::WordLeft, true}},
        {vk::up, kCtrl, {KeyCommand::MoveLineUp, true}},
        {'A', kCtrl, {KeyCommand::SelectAll, true}},
        {'X', kCtrlShift, {KeyCommand::Cut, true}},
        {'Z', kCtrl, {KeyCommand::Undo, true}},
        {'Z', kCtrlShift, {KeyCommand::Redo, true}},
        {'Y', kCtrl, {KeyCommand::Redo, true}},
        {'F', kCtrl, {KeyCommand::FindBar, true}},
        {'R', kCtrlShift, {KeyCommand::ReplaceBar, true}},
        // The search-all dialog and Esc skip the common tail.
        {'F', kCtrlShift, {KeyCommand::SearchAll, false}},
        {vk::escape, kNone, {KeyCommand::Escape, false}},
        {vk::escape, kCtrl, {KeyCommand::Escape, false}},
        // Keys without an entry still run the common tail.
        {vk::shift, kShift, {KeyCommand::None, true}},
        {vk::f5, kNone, {KeyCommand::None, true}},
        {'A', kNone, {KeyCommand::None, true}},
        {'Q', kCtrl, {KeyCommand::None, true}},
        // AltGr is Ctrl+Alt: it runs no Ctrl command, and its keys take the plain table.
        {'B', kAltGr, {KeyCommand::None, true}},
        {'F', kAltGrShift, {KeyCommand::None, true}},
        {vk::back, kAltGr, {KeyCommand::DeleteBackward, true}},
        {vk::left, kAltGrShift, {KeyCommand::Left, true}},
    };
    for (const RouteCase& c : cases) {
        const KeyRoute got = route_key(c.key, c.mods);
        EXPECT_EQ(got.command, c.expected.command) << "key " << c.key << " ctrl " << c.mods.ctrl << " shift "
                                                   << c.mods.shift << " alt " << c.mods.alt;
        EXPECT_EQ(got.common_tail, c.expected.common_tail) << "key " << c.key;
    }
}

// Typing is blocked when exactly one of Ctrl and Alt is down. Both together are AltGr, which many
// keyboard layouts need for ordinary characters, so that text must get through.
TEST(KeyRouting, TypingIsBlockedByCtrlOrAltAloneButNotByAltGr) {
    EXPECT_FALSE(ui::input::typing_blocked({false, false, false}));
    EXPECT_FALSE(ui::input::typing_blocked({false, true, false}));
    EXPECT_TRUE(ui::input::typing_blocked({true, false, false}));
    EXPECT_TRUE(ui::input::typing_blocked({false, false, true}));
    EXPECT_FALSE(ui::input::typing_blocked({true, false, true}));
}

struct UnitCase {
    std::vector<std::uint16_t> units;
    std::vector<char32_t> typed;
    std::optional<std::uint16_t> left_waiting;
};

// A pair joins as 0x10000 + (high - 0xD800) × 0x400 + (low - 0xDC00). For 0xD83D, 0xDE00 that is
// 0x10000 + 0xF400 + 0x200 = 0x1F600.
TEST(TypedCharacters, SurrogatesPairAndControlCharactersDrop) {
    const std::vector<UnitCase> cases = {
        {{u'a'}, {U'a'}, std::nullopt},
        {{u'中', u'文'}, {U'中', U'文'}, std::nullopt},
        // U+1F600 and U+20BB7 as pairs.
        {{0xD83D, 0xDE00}, {U'\U0001F600'}, std::nullopt},
        {{0xD842, 0xDFB7, u'x'}, {U'\U00020BB7', U'x'}, std::nullopt},
        // A lone low half types nothing.
        {{0xDE00}, {}, std::nullopt},
        // A high half waits; a plain unit between leaves it waiting.
        {{0xD83D}, {}, 0xD83D},
        {{0xD83D, u'b', 0xDE00}, {U'b', U'\U0001F600'}, std::nullopt},
        // A second high half replaces the first.
        {{0xD83D, 0xD842, 0xDFB7}, {U'\U00020BB7'}, std::nullopt},
        // Enter, Tab, Backspace, Esc, other controls and DEL are keys, not text.
        {{0x0D, 0x09, 0x08, 0x1B, 0x01, 0x1F, 0x7F}, {}, std::nullopt},
        {{0xD83D, 0x0D}, {}, 0xD83D},
        {{0x20, 0x7E, 0xA0}, {U' ', U'~', U'\u00A0'}, std::nullopt},
    };
    for (const UnitCase& c : cases) {
        // The waiting half has to outlive the unit loop, or no pair could join, and has to start
        // empty for each case, or a half left by one row would leak into the next.
        std::optional<std::uint16_t> pending;
        std::vector<char32_t> typed;
        for (std::uint16_t unit : c.units) {
            if (const auto ch = ui::input::take_char_unit(pending, unit)) typed.push_back(*ch);
        }
        // `front()` needs at least one unit, so a new row must not leave `units` empty.
        EXPECT_EQ(typed, c.typed) << "first unit " << c.units.front();
        EXPECT_EQ(pending, c.left_waiting) << "first unit " << c.units.front();
    }
}

}  // namespace
