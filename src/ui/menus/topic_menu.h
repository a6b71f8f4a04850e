#pragma once
// The menu of a topic row: new subtopic, close or reopen, rename, export,
// history and delete.

#include <cstdint>

#include "app/app_state.h"
#include "storage/topic_path.h"

namespace ui::menus {

void topic_context_menu(app::AppState& state, storage::TopicPath path, std::int32_t screen_x,
                        std::int32_t screen_y);

}  // namespace ui::menus
