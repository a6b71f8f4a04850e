#pragma once
// What the navigation panel and the clickable regions keep in the AppState
// between paints.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dialog/boxes.h"
#include "storage/topic_path.h"
#include "ui/nav/action.h"
#include "ui/nav/folder_watch.h"
#include "ui/nav/row_cache.h"
#include "ui/nav/rows_memo.h"

namespace ui::nav {

// The clickable regions of the last paint and the hover over them.
struct RegionState {
    std::vector<HitRegion> hit_regions;  // in painting order: the last one is on top
    std::uint64_t next_region_id = 1;    // back to 1 at every paint
    bool hover_on = false;               // the pointer was over a region at the last move
    std::uint64_t hovered_id = 0;
    std::optional<std::string> hover_tip;
};

// Appends a region with the next id; later regions lie on top.
inline void push_region(RegionState& regions, std::string tooltip, Action action, RegionRect rect,
                        CursorKind cursor) {
    regions.hit_regions.push_back(
        HitRegion{std::move(tooltip), std::move(action), regions.next_region_id, rect, cursor});
    ++regions.next_region_id;
}

// The start of a paint: no region yet.
inline void clear_regions(RegionState& regions) {
    regions.hit_regions.clear();
    regions.next_region_id = 1;
}

// The boxes the tree commands talk through; tests put their own here.
struct NavBoxes {
    void (*message)(std::uint32_t dpi, HWND owner, std::string_view title,
                    std::string_view text) = &platform::dialog::message_dialog;
    std::optional<std::string> (*input)(std::uint32_t dpi, HWND owner, std::string_view title,
                                        std::string_view prompt,
                                        std::string_view initial) = &platform::dialog::input_dialog;
};

struct NavPanel {
    // Pixel offsets of the two lists, clamped at every paint.
    std::int32_t topics_scroll = 0;
    std::int32_t diary_scroll = 0;
    bool diary_expanded = false;  // the Diary section starts collapsed at every start
    // The topic being dragged onto a new parent (set by the mouse handler).
    std::optional<storage::TopicPath> dragged_topic;
    RowCache cache;
    FolderWatch watch;
    TopicRowsMemo topic_rows;
    DiaryRowsMemo diary_rows;
    bool watch_timer_on = false;
    NavBoxes boxes;
};

}  // namespace ui::nav
