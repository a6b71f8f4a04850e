/*
 * Receives WM_KEYDOWN and WM_CHAR for the main window and applies them to the editor. A key press
 * goes through route_key, then run_command, then after_action unless the route skips that tail; a
 * typed character is assembled from UTF-16 units and inserted as UTF-8. Both paths act only while
 * the editor has focus, and both bring the layout up to date before touching the text or the
 * caret. The handle_ functions take the modifiers as an argument, while the on_ functions read
 * them from the keyboard state.
 */
#include "ui/input/keys.h"

#include <string>

#include "app/current_doc.h"
#include "base/datetime.h"
#include "base/utf8.h"
#include "editor/format_ops.h"
#include "editor/insert_ops.h"
#include "editor/layout/layout_lines.h"
#include "editor/line_ops.h"
#include "editor/undo.h"
#include "ui/after_action.h"
#include "ui/find_bar/find_bar.h"
#include "ui/input/clipboard_edit.h"
#include "ui/input/typed_char.h"
#include "ui/main_window.h"
#include "ui/repaint.h"
#include "ui/search_all/search_all_dialog.h"
#include "ui/text_area.h"

namespace ui::input {

namespace {

// Does nothing when no bar was created or its window is already gone, so Escape can be pressed at
// any time.
void close_find_bar_on_escape(app::AppState& state) {
    if (state.tools.find_bar == nullptr || !IsWindow(state.tools.find_bar)) return;
    find_bar::close_find_bar(state);
}

// Runs one command against the editor and leaves layout, scrolling and repainting to the caller's
// after_action. The bool after the editor state is a direction: true means up in page_move,
// move_vertical and move_line, and right, forward or end in the horizontal, word and edge calls. A
// new KeyCommand needs a case here as well as a table entry, or pressing it does nothing.
void run_command(app::AppState& state, KeyCommand command, bool shift) {
    editor::EditorState& e = state.editor;
    switch (command) {
        case KeyCommand::DeleteBackward:
            editor::delete_backward(e);
            break;
        case KeyCommand::DeleteForward:
            editor::delete_forward(e);
            break;
        case KeyCommand::Tab:
            // One key has two effects: with a selection Tab works on whole lines, without one it
            // inserts at the caret.
            if (editor::has_selection(e)) {
                editor::indent_lines(e, false);
            } else {
                editor::insert_tab(e, false);
            }
            break;
        case KeyCommand::Outdent:
            if (editor::has_selection(e)) editor::indent_lines(e, true);
            break;
        case KeyCommand::Newline:
            // While an input method is composing, Enter belongs to the composition, so no newline
            // goes into the text.
            if (!e.ime_composing) editor::insert_newline(e, shift, state.notes.settings.enter_prefix);
            break;
        case KeyCommand::PageUp:
            editor::page_move(e, true, shift);
            break;
        case KeyCommand::PageDown:
            editor::page_move(e, false, shift);
            break;
        case KeyCommand::LineEnd:
            editor::move_home_end(e, true, shift);
            break;
        case KeyCommand::LineStart:
            editor::move_home_end(e, false, shift);
            break;
        case KeyCommand::Left:
            editor::move_horizontal(e, false, shift);
            break;
        case KeyCommand::Right:
            editor::move_horizontal(e, true, shift);
            break;
        case KeyCommand::Up:
            editor::move_vertical(e, true, shift);
            break;
        case KeyCommand::Down:
            editor::move_vertical(e, false, shift);
            break;
        case KeyCommand::DeleteWordBackward:
            editor::delete_word(e, false);
            break;
        case KeyCommand::DeleteWordForward:
            editor::delete_word(e, true);
            break;
        case KeyCommand::TimeDivider:
            editor::insert_time_divider(e, base::datetime::now_local());
            break;
        case KeyCommand::TextEnd:
            editor::move_to_text_edge(e, true, shift);
            break;
        case KeyCommand::TextStart:
            editor::move_to_text_edge(e, false, shift);
            break;
        case KeyCommand::WordLeft:
            editor::move_word(e, false, shift);
            break;
        case KeyCommand::WordRight:
            editor::move_word(e, true, shift);
            break;
        case KeyCommand::MoveLineUp:
            editor::move_line(e, true);
            break;
        case KeyCommand::MoveLineDown:
            editor::move_line(e, false);
            break;
        case KeyCommand::SelectAll:
            // The caret goes to the start and the anchor to the end, so a later Shift+move changes
            // the selection from its start.
            e.cursor = 0;
            e.anchor = editor::char_count(e);
            break;
        case KeyCommand::Bold:
            editor::toggle_marker(e, "**");
            break;
        case KeyCommand::Italic:
            editor::toggle_marker(e, "*");
            break;
        case KeyCommand::Copy:
            copy_selection(state);
            break;
        case KeyCommand::DuplicateLine:
            editor::duplicate_line(e);
            break;
        case KeyCommand::Save:
            // The save gets state.errors to report into, and the call after it shows what is
            // pending there, so the order matters.
            app::save_document(state.notes, state.editor, state.errors);
            show_pending_error(state);
            break;
        case KeyCommand::Paste:
            paste_at_caret(state);
            break;
        case KeyCommand::Cut:
            cut_selection(state);
            break;
        case KeyCommand::Redo:
            editor::redo(e);
            break;
        case KeyCommand::Undo:
            editor::undo(e);
            break;
        case KeyCommand::SearchAll:
            search_all::show_search_all_dialog(state);
            break;
        case KeyCommand::FindBar:
            find_bar::show_find_bar(state, false);
            break;
        case KeyCommand::ReplaceBar:
            find_bar::show_find_bar(state, true);
            break;
        // Escape is handled in handle_key before this function is called; it is listed so that the
        // switch names it.
        case KeyCommand::Escape:
        case KeyCommand::None:
            break;
    }
}

}  // namespace

KeyMods current_mods() {
    // GetKeyState sets the high bit of its 16-bit result while a key is down, which makes the
    // value negative. The low bit is the toggle state and must not count as held.
    return {GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0};
}

void handle_key(app::AppState& state, std::uint16_t key, KeyMods mods) {
    if (state.view.editor_focused) {
        // Moves by line and page depend on the laid-out lines, so pending layout work is done
        // before the command runs.
        relayout_editor(state);
        const KeyRoute route = route_key(key, mods);
        if (route.command == KeyCommand::Escape) {
            close_find_bar_on_escape(state);
        } else {
            // Shift travels beside the command because the route drops it: Left and Shift+Left
            // both give KeyCommand::Left, and the move functions need to know which was pressed.
            run_command(state, route.command, mods.shift);
            // Scrolling to the caret would undo the bar's scroll to its first match.
            const bool opens_bar =
                route.command == KeyCommand::FindBar || route.command == KeyCommand::ReplaceBar;
            if (route.common_tail) after_action(state, {.reveal_caret = !opens_bar});
        }
    }
    // Reached without focus too, so a repaint requested earlier is not held back by an ignored
    // key.
    flush_repaint(state.view);
}

void handle_char(app::AppState& state, std::uint16_t unit, KeyMods mods) {
    // Ctrl+B also produces a WM_CHAR with a control code, which is dropped here because the key
    // press has already run the command. AltGr characters pass, as Ctrl and Alt are then both
    // down.
    if (state.view.editor_focused && !typing_blocked(mods)) {
        relayout_editor(state);
        // A character outside the basic plane arrives as two messages: U+1F600 comes as 0xD83D,
        // then 0xDE00. The first unit waits in pending_surrogate and yields nothing, so insertion
        // and after_action run once for the pair.
        if (const auto c = take_char_unit(state.input.pending_surrogate, unit)) {
            editor::insert_text(state.editor, base::utf8::encode(*c));
            after_action(state, {.image_line_exit = ImageLineExit::PastImages, .reveal_caret = false});
        }
    }
    repaint(state.view);
}

LRESULT on_key_down(HWND window, WPARAM wparam) {
    app::AppState* state = app::app_state(window);
    // Messages can arrive while the window has no state attached; they are swallowed.
    if (state == nullptr) return 0;
    handle_key(*state, static_cast<std::uint16_t>(wparam & 0xFFFF), current_mods());
    return 0;
}

LRESULT on_char(HWND window, WPARAM wparam) {
    app::AppState* state = app::app_state(window);
    if (state == nullptr) return 0;
    // The modifiers are read while the message is being handled, so they match the key state at
    // the time this WM_CHAR was queued.
    handle_char(*state, static_cast<std::uint16_t>(wparam & 0xFFFF), current_mods());
    return 0;
}

}  // namespace ui::input
