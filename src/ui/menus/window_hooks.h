#pragma once
// The hooks of the document commands for the real main window: its boxes,
// the current document's save and open operations and its repaint.

#include "app/app_state.h"
#include "ui/menus/doc_commands.h"

namespace ui::menus {

[[nodiscard]] CommandHooks window_hooks(app::AppState& state);
[[nodiscard]] storage::DocStores doc_stores(const app::AppState& state);
// The open document's id, none when nothing is open.
[[nodiscard]] std::optional<storage::DocId> open_doc_id(const app::AppState& state);

}  // namespace ui::menus
