/*
 * Builds each right-button menu, waits for the choice and carries it out at once. Text commands
 * change the editor state directly and finish in editor_tail, so the follow-up work is the same
 * for each of them. Diary and memo entries go to the history view or to the document commands,
 * which get their hooks, stores and open document from the application state at the moment of the
 * call. The numeric ids tie an entry to its branch, so the item list and the checks after it must
 * change together.
 */
#include "ui/menus/context_menus.h"

#include <string>
#include <vector>

#include "base/datetime.h"
#include "editor/insert_ops.h"
#include "editor/layout/layout_lines.h"
#include "editor/line_ops.h"
#include "editor/undo.h"
#include "i18n/texts.h"
#include "platform/menu.h"
#include "ui/after_action.h"
#include "ui/input/clipboard_edit.h"
#include "ui/input/mouse/mouse_rules.h"
#include "ui/main_window.h"
#include "ui/menus/doc_commands.h"
#include "ui/menus/window_hooks.h"
#include "ui/nav/run_action.h"
#include "ui/paint/memo_tabs.h"

namespace ui::menus {

namespace {

using i18n::TextId;
using platform::menu::PopupItem;

// The template puts a tab between label and shortcut, which Windows menus use to align the
// shortcuts in a column. The command's enum value becomes the menu id, so Copy comes back as 4.
PopupItem entry(TextId label, std::string_view shortcut_template, EditorCommand id) {
    return {i18n::i18n_format(shortcut_template, {i18n::text(label)}), static_cast<std::uint32_t>(id), true};
}

// The editor tail of the menu commands: no caret is moved off an image line here.
void editor_tail(app::AppState& state) { after_action(state, {ImageLineExit::Stay, true, true}); }

}  // namespace

// The tail runs after each command, even an undo that found nothing to undo.
void run_editor_command(app::AppState& state, EditorCommand command) {
    editor::EditorState& e = state.editor;
    switch (command) {
        case EditorCommand::Undo:
            editor::undo(e);
            break;
        case EditorCommand::Redo:
            editor::redo(e);
            break;
        case EditorCommand::Cut:
            input::cut_selection(state);
            break;
        case EditorCommand::Copy:
            input::copy_selection(state);
            break;
        case EditorCommand::Paste:
            input::paste_at_caret(state);
            break;
        case EditorCommand::SelectAll:
            // Puts the caret at the start and the anchor at the end: ten characters give cursor 0
            // and anchor 10, so code reading the selection must accept an anchor behind the
            // cursor.
            e.cursor = 0;
            e.anchor = editor::char_count(e);
            break;
        case EditorCommand::TimeDivider:
            editor::insert_time_divider(e, base::datetime::now_local());
            break;
    }
    editor_tail(state);
}

void delete_image_line(app::AppState& state, std::uint64_t line_pos) {
    editor::EditorState& e = state.editor;
    // line_pos must be the start of an image line, as the line is not parsed again. The edit holds
    // positions in the present text, so nothing may change e.text before commit_replace uses them.
    const input::mouse::TextEdit edit = input::mouse::deleted_image_line(e.text, line_pos);
    editor::commit_replace(e, edit.start, edit.end, edit.with, edit.start, true);
    editor_tail(state);
}

void editor_menu(app::AppState& state, std::int32_t screen_x, std::int32_t screen_y) {
    const std::vector<PopupItem> items{
        entry(TextId::Undo, "{}\tCtrl+Z", EditorCommand::Undo),
        entry(TextId::Redo, "{}\tCtrl+Y", EditorCommand::Redo),
        {"", 0, true},
        entry(TextId::Cut, "{}\tCtrl+X", EditorCommand::Cut),
        entry(TextId::Copy, "{}\tCtrl+C", EditorCommand::Copy),
        entry(TextId::Paste, "{}\tCtrl+V", EditorCommand::Paste),
        {"", 0, true},
        entry(TextId::SelectAll, "{}\tCtrl+A", EditorCommand::SelectAll),
        entry(TextId::InsertTimeDivider, "{}\tCtrl+Shift+Enter", EditorCommand::TimeDivider),
    };
    const auto choice = platform::menu::popup_menu(state.view.hwnd, screen_x, screen_y, items);
    // Only ids that name a command may be cast. A new EditorCommand needs this upper bound raised
    // as well, or choosing it does nothing.
    if (choice.chosen && choice.id >= 1 && choice.id <= 7)
        run_editor_command(state, static_cast<EditorCommand>(choice.id));
}

void image_menu(app::AppState& state, const ImageHit& image, std::int32_t screen_x, std::int32_t screen_y) {
    const std::vector<PopupItem> items{{std::string(i18n::text(TextId::DeleteImage)), 1, true}};
    const auto choice = platform::menu::popup_menu(state.view.hwnd, screen_x, screen_y, items);
    // The hit's line position was taken before the menu opened; a position past the end of the
    // text is clamped in deleted_image_line.
    if (choice.chosen && choice.id == 1) delete_image_line(state, image.line_pos);
}

void diary_menu(app::AppState& state, base::datetime::Date date, std::int32_t screen_x,
                std::int32_t screen_y) {
    const std::vector<PopupItem> items{{std::string(i18n::text(TextId::HistoryMenu)), 1, true},
                                       {std::string(i18n::text(TextId::Delete)), 2, true}};
    const auto choice = platform::menu::popup_menu(state.view.hwnd, screen_x, screen_y, items);
    if (!choice.chosen) return;
    if (choice.id == 1) {
        nav::open_history(state, storage::DocId::diary(date));
    } else if (choice.id == 2) {
        delete_diary_day(window_hooks(state), doc_stores(state), open_doc_id(state), date);
        // delete_diary_day returns no result, so this runs after a declined question or a failed
        // delete too.
        nav::diary_changed(state);
    }
}

// The name is taken by value so that the history branch can move it into the document id; the
// other branches only lend it to their command.
void memo_menu(app::AppState& state, std::string name, std::int32_t screen_x, std::int32_t screen_y) {
    const std::vector<PopupItem> items{{std::string(i18n::text(TextId::HistoryMenu)), 1, true},
                                       {std::string(i18n::text(TextId::Rename)), 2, true},
                                       {std::string(i18n::text(TextId::Delete)), 3, true}};
    const auto choice = platform::menu::popup_menu(state.view.hwnd, screen_x, screen_y, items);
    if (!choice.chosen) return;
    if (choice.id == 1) {
        nav::open_history(state, storage::DocId::memo(std::move(name)));
    } else if (choice.id == 2) {
        rename_memo(window_hooks(state), doc_stores(state), open_doc_id(state), name);
        // As with the diary, this follows a cancelled or failed rename as well, because
        // rename_memo does not report its outcome.
        paint::forget_memo_tabs(state.memo_tabs);
    } else if (choice.id == 3) {
        delete_memo(window_hooks(state), doc_stores(state), open_doc_id(state), name);
        paint::forget_memo_tabs(state.memo_tabs);
    }
}

}  // namespace ui::menus
