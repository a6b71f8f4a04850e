/*
 * Judges a drop from the two paths alone: one comparison with the parent, one prefix test for the
 * subtree.
 */
#include "ui/nav/drop_rules.h"

#include "storage/topics/topic_path_ops.h"

namespace ui::nav {

bool is_valid_drop_target(const storage::TopicPath& dragged, const storage::TopicPath& target) {
    if (target == storage::parent_topic_path(dragged)) return false;
    return !storage::topic_path_starts_with(target, dragged);
}

}  // namespace ui::nav
