#pragma once
// Paints the whole client area of the main window into the back buffer.

#include <windows.h>

#include "app/app_state.h"
#include "editor/fonts/font_set.h"
#include "editor/fonts/text_measurer.h"

namespace ui::paint {

struct PaintContext {
    RECT client{};
    HDC dc = nullptr;  // the back buffer's memory DC
    const editor::FontSet* fonts = nullptr;
    editor::TextMeasurer* measurer = nullptr;
};

void paint_main_window(app::AppState& state, const PaintContext& context, const RECT& area);

}  // namespace ui::paint
