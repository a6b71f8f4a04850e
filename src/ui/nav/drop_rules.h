#pragma once
// Where a dragged topic may be dropped. Pure.

#include "storage/topic_path.h"

namespace ui::nav {

// False for the dragged topic's own parent (the empty path for a top-level
// topic), for the topic itself and for its descendants; true otherwise, so
// the top level accepts every topic that is not already there.
[[nodiscard]] bool is_valid_drop_target(const storage::TopicPath& dragged, const storage::TopicPath& target);

}  // namespace ui::nav
