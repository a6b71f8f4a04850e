#include "ui/nav/drop_rules.h"

#include <gtest/gtest.h>

using storage::TopicPath;

TEST(DropRules, NeitherTheParentNorTheTopicNorItsDescendants) {
    struct Case {
        TopicPath dragged;
        TopicPath target;
        bool valid;
    } cases[] = {
        {{"A", "B"}, {"A"}, false},           // its parent
        {{"A"}, {}, false},                   // a top-level topic onto the top level
        {{"A", "B"}, {}, true},               // a subtopic onto the top level
        {{"A"}, {"A"}, false},                // itself
        {{"A"}, {"A", "B", "C"}, false},      // a descendant
        {{"A"}, {"AB"}, true},                // a name that only starts alike
        {{"A", "B"}, {"A", "C"}, true},       // a sibling
        {{"A", "B"}, {"C", "A", "B"}, true},  // the same names elsewhere
        {{"工作", "计划"}, {"工作"}, false},
        {{"工作", "计划"}, {"生活"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::nav::is_valid_drop_target(c.dragged, c.target), c.valid)
            << c.dragged.size() << " onto " << c.target.size();
    }
}
