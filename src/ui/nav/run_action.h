#pragma once
// The one dispatcher of everything clickable in the main window, and the
// tree commands it shares with the mouse handler and the topic menu.

#include "app/app_state.h"
#include "storage/doc_id.h"
#include "storage/topic_path.h"
#include "ui/nav/action.h"

namespace ui::nav {

// Runs the action; every path ends by showing the pending error.
void run_action(app::AppState& state, Action action);

// Moves the dragged topic under the target (empty: the top level); the open
// document follows when it lies inside the moved subtree. A drop the drop
// rules refuse does nothing; a failed move is shown in a message box.
void reparent_topic(app::AppState& state, const storage::TopicPath& dragged,
                    const storage::TopicPath& target);

// Asks for a name and creates and opens the memo or topic; errors are shown
// in a message box at once.
void prompt_new_memo(app::AppState& state);
void prompt_new_topic(app::AppState& state, storage::TopicPath parent);

// Call after a command changed the topic tree or the diary's files: the
// next paint lists them afresh instead of waiting for the change report.
void tree_changed(app::AppState& state);
// The same for the diary's days alone.
void diary_changed(app::AppState& state);
// The same for a change of one topic (created, moved, renamed, closed,
// reopened, deleted): only its parent and its own subtree are listed again.
void tree_changed(app::AppState& state, const storage::TopicPath& topic);

// The history dialog of one document; the editor has the focus again afterwards.
void open_history(app::AppState& state, storage::DocId id);

}  // namespace ui::nav
