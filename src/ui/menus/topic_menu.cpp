/*
 * Shows a popup menu for one topic and carries out the chosen entry. The topic's closed flag is
 * read once, before the popup, and picks both the label and the command of entry 2. Commands that
 * may alter the tree fall through to a tree refresh at the end; the others return early.
 */
#include "ui/menus/topic_menu.h"

#include <string>
#include <vector>

#include "i18n/texts.h"
#include "platform/menu.h"
#include "storage/topics/topic_tree.h"
#include "ui/export/export_command.h"
#include "ui/menus/doc_commands.h"
#include "ui/menus/window_hooks.h"
#include "ui/nav/run_action.h"

namespace ui::menus {

void topic_context_menu(app::AppState& state, storage::TopicPath path, std::int32_t screen_x,
                        std::int32_t screen_y) {
    using i18n::TextId;
    // A failed lookup counts as not closed, so the menu then offers to close the topic.
    const auto info = storage::topic_info(state.notes.topics_store, path);
    const bool closed = info.ok() && info.value().closed;
    const auto label = [](TextId id) { return std::string(i18n::text(id)); };
    // The numbers are the ids the switch below tests; change both together.
    const std::vector<platform::menu::PopupItem> items{
        {label(TextId::NewSubtopicMenu), 1, true},
        {label(closed ? TextId::Reopen : TextId::CloseTopic), 2, true},
        {label(TextId::Rename), 3, true},
        {label(TextId::ExportHtmlMenu), 4, true},
        {label(TextId::HistoryMenu), 5, true},
        {"", 0, true},
        {label(TextId::Delete), 6, true},
    };
    const auto choice = platform::menu::popup_menu(state.view.hwnd, screen_x, screen_y, items);
    if (!choice.chosen) return;
    const auto open = open_doc_id(state);
    switch (choice.id) {
        case 1:
            // The path is moved from here, so this case must return before the refresh below reads
            // it.
            nav::prompt_new_topic(state, std::move(path));
            return;
        case 2:
            if (closed) {
                reopen_topic(window_hooks(state), state.notes.topics_store, open, path);
            } else {
                close_topic(window_hooks(state), state.notes.topics_store, open, path);
            }
            break;
        case 3:
            rename_topic(window_hooks(state), state.notes.topics_store, open, path);
            break;
        case 4:
            export_topic_html(state, path);
            return;
        case 5:
            nav::open_history(state, storage::DocId::topic(std::move(path)));
            return;
        case 6:
            delete_topic(window_hooks(state), state.notes.topics_store, open, path);
            break;
        default:
            return;
    }
    // Also runs when the user cancelled the command's box, as the commands return nothing. After a
    // rename, `path` is still the old one.
    nav::tree_changed(state, path);
}

}  // namespace ui::menus
