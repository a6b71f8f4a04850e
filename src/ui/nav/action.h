#pragma once
// What a click on a clickable thing of the main window does: tree rows,
// header buttons, memo tabs and toolbar buttons each register a region that
// carries one of these while painting.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/datetime.h"
#include "storage/topic_path.h"

namespace ui::nav {

struct OpenDiary {
    base::datetime::Date date;
};
struct OpenTopic {
    storage::TopicPath path;
};
struct OpenMemo {
    std::string name;
};
struct OpenToday {};
struct ToggleCollapsed {
    std::string key;
};
struct ToggleTopicsRoot {};
struct ToggleClosedGroup {
    storage::TopicPath path;  // the topic that owns the group; empty at the top level
};
struct ToggleDiaryGroup {
    std::string key;
};
struct ToggleDiarySection {};
struct NewTopic {};
struct NewMemo {};
struct OpenSettings {};
struct OpenSearchAll {};
struct ToggleHeading {
    std::uint64_t level;
};
struct ToggleBold {};
struct ToggleItalic {};
struct InsertTimeDivider {};
struct InsertImage {};
struct JumpTo {
    std::uint64_t index;  // a character index
};
struct TopicsHeader {};
struct Splitter {};

// The alternatives stand in the order of their tags, so `index()` is the tag.
using Action = std::variant<OpenDiary, OpenTopic, OpenMemo, OpenToday, ToggleCollapsed, ToggleTopicsRoot,
                            ToggleClosedGroup, ToggleDiaryGroup, ToggleDiarySection, NewTopic, NewMemo,
                            OpenSettings, OpenSearchAll, ToggleHeading, ToggleBold, ToggleItalic,
                            InsertTimeDivider, InsertImage, JumpTo, TopicsHeader, Splitter>;

[[nodiscard]] inline std::uint32_t action_tag(const Action& action) {
    return static_cast<std::uint32_t>(action.index());
}

// Every payload is owned, so a copy is a deep copy.
[[nodiscard]] inline Action clone_action(const Action& action) { return action; }

enum class CursorKind : std::uint8_t { Arrow = 0, IBeam = 1, Hand = 2, SizeWestEast = 3, SizeNwSe = 4 };

struct RegionRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

[[nodiscard]] inline bool contains(const RegionRect& r, std::int32_t x, std::int32_t y) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

struct HitRegion {
    std::string tooltip;  // empty: no tooltip
    Action action;
    std::uint64_t id = 0;
    RegionRect rect;
    CursorKind cursor = CursorKind::Arrow;
};

// The region on top at a point: regions appended later lie over earlier ones.
[[nodiscard]] inline std::optional<HitRegion> hit_test_regions(const std::vector<HitRegion>& regions,
                                                               std::int32_t x, std::int32_t y) {
    for (auto it = regions.rbegin(); it != regions.rend(); ++it)
        if (contains(it->rect, x, y)) return *it;
    return std::nullopt;
}

}  // namespace ui::nav
