#pragma once
// What the clickable regions keep in the AppState between paints.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/nav/action.h"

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

}  // namespace ui::nav
