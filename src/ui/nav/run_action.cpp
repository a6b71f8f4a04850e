/*
 * Carries out what a click in the main window asks for, and the topic, memo and history commands
 * shared with other callers. An action is dispatched by its type to one Runner overload, which
 * changes the application state, saves folding or settings where they are kept, and asks for a
 * repaint. Commands that touch the topic tree also drop the affected cached listings, so that the
 * next paint sees the new tree. Errors of creating or moving go to a message box at once, while
 * pending ones are shown after the action.
 */
#include "ui/nav/run_action.h"

#include <algorithm>
#include <string>

#include "app/current_doc.h"
#include "app/nav.h"
#include "app/settings_save.h"
#include "base/datetime.h"
#include "editor/format_ops.h"
#include "editor/insert_ops.h"
#include "i18n/texts.h"
#include "storage/memos.h"
#include "storage/topics/topic_ops.h"
#include "storage/topics/topic_path_ops.h"
#include "storage/topics/topic_tree.h"
#include "ui/after_action.h"
#include "ui/history_dlg/history_dlg.h"
#include "ui/main_window.h"
#include "ui/nav/drop_rules.h"
#include "ui/nav/rows.h"
#include "ui/repaint.h"
#include "ui/search_all/search_all_dialog.h"
#include "ui/settings_dlg/settings_dlg.h"
#include "ui/text_area.h"
#include "ui/toolbar/insert_image.h"

namespace ui::nav {
namespace {

using i18n::TextId;

// The null check matters because SetFocus with a null handle would take the keyboard focus away
// from the window.
void focus_and_repaint(app::AppState& state) {
    state.view.editor_focused = true;
    if (state.view.hwnd != nullptr) SetFocus(state.view.hwnd);
    repaint(state.view);
}

void open_and_focus(app::AppState& state, const storage::DocId& id) {
    app::open_document(state, id);
    focus_and_repaint(state);
}

// The erase returns 0 when the key was absent, and only then is it inserted, so two calls restore
// the set.
void toggle(std::unordered_set<std::string>& set, const std::string& key) {
    if (!set.erase(key)) set.insert(key);
}

void show_error(app::AppState& state, std::string_view text) {
    state.nav_panel.boxes.message(state.view.fonts.dpi, state.view.hwnd, i18n::pick("Error", "出错了"), text);
}

// The common end of the formatting and insert commands: the editor gets the focus back, so typing
// can go on after a click elsewhere.
void editor_tail(app::AppState& state) {
    after_action(state, {.image_line_exit = ImageLineExit::Stay, .focus_editor = true, .show_caret = false});
}

// std::visit needs an overload for every alternative of the action, so a new action type does not
// compile until it is handled here. The overloads take a mutable reference and may move paths and
// names out of the action.
struct Runner {
    app::AppState& state;

    void operator()(OpenDiary& a) { open_and_focus(state, storage::DocId::diary(a.date)); }
    void operator()(OpenTopic& a) { open_and_focus(state, storage::DocId::topic(std::move(a.path))); }
    void operator()(OpenMemo& a) { open_and_focus(state, storage::DocId::memo(std::move(a.name))); }
    void operator()(OpenToday&) {
        open_and_focus(state, storage::DocId::diary(base::datetime::now_local().date));
    }
    void operator()(ToggleCollapsed& a) {
        toggle(state.notes.nav.collapsed, a.key);
        app::save_nav(state.notes);
        repaint(state.view);
    }
    void operator()(ToggleTopicsRoot&) {
        toggle(state.notes.nav.collapsed, std::string(kTopicsRootKey));
        app::save_nav(state.notes);
        repaint(state.view);
    }
    void operator()(ToggleClosedGroup& a) {
        // An empty path means the closed group of the top level, whose state is a setting. Other
        // groups are listed in `expanded`, where a key means unfolded, the reverse of `collapsed`.
        if (a.path.empty()) {
            state.notes.settings.topics_closed_expanded = !state.notes.settings.topics_closed_expanded;
            app::save_settings_or_report(state);
        } else {
            toggle(state.notes.nav.expanded, closed_group_key(a.path));
            app::save_nav(state.notes);
        }
        repaint(state.view);
    }
    void operator()(ToggleDiaryGroup& a) {
        // Diary keys are never stored: the default folding comes back at the next load.
        toggle(state.notes.nav.collapsed, a.key);
        repaint(state.view);
    }
    void operator()(ToggleDiarySection&) {
        state.nav_panel.diary_expanded = !state.nav_panel.diary_expanded;
        // The scroll position starts over at the top whenever the section is opened or closed.
        state.nav_panel.diary_scroll = 0;
        repaint(state.view);
    }
    void operator()(NewTopic&) { prompt_new_topic(state, {}); }
    void operator()(NewMemo&) { prompt_new_memo(state); }
    void operator()(OpenSettings&) { settings_dlg::show_settings_dialog(state); }
    void operator()(OpenSearchAll&) { search_all::show_search_all_dialog(state); }
    void operator()(ToggleHeading& a) {
        // The level is limited before the narrowing to int, so 9 becomes 6 and a huge value cannot
        // wrap.
        editor::toggle_heading(state.editor, static_cast<int>(std::min<std::uint64_t>(a.level, 6)));
        editor_tail(state);
    }
    void operator()(ToggleBold&) {
        editor::toggle_marker(state.editor, "**");
        editor_tail(state);
    }
    void operator()(ToggleItalic&) {
        editor::toggle_marker(state.editor, "*");
        editor_tail(state);
    }
    void operator()(InsertTimeDivider&) {
        editor::insert_time_divider(state.editor, base::datetime::now_local());
        editor_tail(state);
    }
    // Choosing an image from a file comes with the toolbar's image command.
    void operator()(InsertImage&) {
        // The editor's follow-up runs only when the insert reports success.
        if (toolbar::insert_image_from_file(state)) editor_tail(state);
    }
    void operator()(JumpTo& a) {
        const std::uint64_t at = std::min<std::uint64_t>(a.index, editor::char_count(state.editor));
        // Cursor and anchor get the same position, which leaves no selection. An index past the
        // end is held to the text length: 500 in a text of 120 characters gives 120.
        state.editor.cursor = at;
        state.editor.anchor = at;
        state.editor.sticky_x.reset();
        state.editor.scroll_to_char = a.index;
        focus_and_repaint(state);
    }
    void operator()(TopicsHeader&) {}
    void operator()(Splitter&) {}
};

}  // namespace

// The action is taken by value, so handlers can empty it without touching the caller's copy. The
// pending error comes last, to include one raised by the handler.
void run_action(app::AppState& state, Action action) {
    std::visit(Runner{state}, action);
    show_pending_error(state);
}

void reparent_topic(app::AppState& state, const storage::TopicPath& dragged,
                    const storage::TopicPath& target) {
    if (!is_valid_drop_target(dragged, target)) return;
    const storage::DocId::Topic* open = state.notes.open_doc ? state.notes.open_doc->id.as_topic() : nullptr;
    const bool follows = open != nullptr && storage::topic_path_starts_with(open->path, dragged);
    // Runs before the move, while the open document's path still names the place where its files
    // are.
    if (follows) app::recycle_unreferenced_images(state.notes, state.editor, state.errors);
    auto moved = storage::move_topic(state.notes.topics_store, dragged, target);
    // The old place is dropped from the cache before the result is checked, so a failed move is
    // listed afresh as well.
    tree_changed(state, dragged);
    if (!moved) {
        show_error(state, i18n::i18n_format(i18n::text(TextId::MoveTopicFailed), {moved.error().text()}));
        return;
    }
    // The open document is looked up again after the move, and its leading names are replaced by
    // the new path. When A/B moves to C/B, an open A/B/X becomes C/B/X; dragged.size() is 2 here.
    if (follows && state.notes.open_doc) {
        if (const auto* still = state.notes.open_doc->id.as_topic()) {
            state.notes.open_doc->id =
                storage::DocId::topic(storage::rebase_topic_path(still->path, dragged.size(), *moved));
            app::refresh_open_topic(state);
        }
    }
    tree_changed(state, *moved);
    // Unfolds the target topic so that the moved one can be seen. A closed topic sits in the
    // closed group below it, which needs unfolding too.
    state.notes.nav.collapsed.erase(topic_key(target));
    if (auto info = storage::topic_info(state.notes.topics_store, *moved); info && info->closed) {
        if (target.empty()) {
            state.notes.settings.topics_closed_expanded = true;
            app::save_settings_or_report(state);
        } else {
            state.notes.nav.expanded.insert(closed_group_key(target));
        }
    }
    app::save_nav(state.notes);
    repaint(state.view);
}

void prompt_new_memo(app::AppState& state) {
    const auto name =
        state.nav_panel.boxes.input(state.view.fonts.dpi, state.view.hwnd, i18n::text(TextId::NewMemoTitle),
                                    i18n::text(TextId::MemoNamePrompt), "");
    // A cancelled box and an empty name both end here without a message.
    if (!name || name->empty()) return;
    auto created = storage::create_memo(state.notes.memos_store, *name);
    if (!created) {
        show_error(state, created.error().text());
        return;
    }
    // Opens the memo by the name the store returned, not by the text typed.
    open_and_focus(state, storage::DocId::memo(created->name));
}

void prompt_new_topic(app::AppState& state, storage::TopicPath parent) {
    const TextId title = parent.empty() ? TextId::NewTopicTitle : TextId::NewSubtopicTitle;
    const auto name = state.nav_panel.boxes.input(state.view.fonts.dpi, state.view.hwnd, i18n::text(title),
                                                  i18n::text(TextId::TopicNamePrompt), "");
    if (!name) return;
    auto created = storage::create_topic(state.notes.topics_store, parent, *name);
    // A failed create may have left its folders behind.
    tree_changed(state, created ? *created : storage::child_topic_path(parent, *name));
    if (!created) {
        show_error(state, created.error().text());
        return;
    }
    open_and_focus(state, storage::DocId::topic(std::move(*created)));
}

// Drops all topic listings and the diary listing; the overload with a path drops only what
// concerns that topic.
void tree_changed(app::AppState& state) {
    forget_topic_listings(state.nav_panel.cache);
    forget_diary_listing(state.nav_panel.cache);
}

void diary_changed(app::AppState& state) { forget_diary_listing(state.nav_panel.cache); }

void tree_changed(app::AppState& state, const storage::TopicPath& topic) {
    forget_topic(state.nav_panel.cache, topic);
}

// The id is a copy, so it stays valid even if the open document changes while the dialog is up.
void open_history(app::AppState& state, storage::DocId id) {
    history_dlg::show_history_dialog(state, id);
    focus_and_repaint(state);
    show_pending_error(state);
}

}  // namespace ui::nav
