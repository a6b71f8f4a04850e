#pragma once
// Paints a list of tree rows and pushes the region of each clickable part.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "ui/layout.h"
#include "ui/nav/rows.h"

namespace ui::nav {

struct RowListArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t scroll = 0;          // pixels of the list above `top`
    std::int32_t visible_height = 0;  // rows below top + this are not painted
};

// Rows that are partly visible are painted whole.
void paint_nav_rows(app::AppState& state, HDC dc, const LayoutMetrics& m, const std::vector<NavRow>& rows,
                    const RowListArea& area);

}  // namespace ui::nav
