#pragma once
// What every key, typed character, click, tree action and tool does once it
// has changed the editor: bring the layout up to date, keep the caret off
// image lines and in view, show it, set the timers and repaint. The options
// are the differences between those callers' tails.
//
// The layout is redone only where the text or the layout parameters
// changed: the editor records every change of its text, and the layout sees
// a new view size, line height, gutter or wrap by itself. A caret move or a
// selection therefore lays out nothing. Whoever changes what the layout
// cannot see (the fonts, the image folder) sets the editor's `relayout`.

#include <cstdint>

#include "app/app_state.h"

namespace ui {

// Where a caret that ends up on an image line goes.
enum class ImageLineExit : std::uint8_t {
    Stay,       // left where it is
    NextLine,   // the start of the next visual line, or the image line's end when it is the last
    PastImages  // after the image line and any image lines right after it
};

struct AfterAction {
    ImageLineExit image_line_exit = ImageLineExit::NextLine;
    bool reveal_caret = true;   // scroll the caret into view
    bool focus_editor = false;  // keys and characters go to the editor from now on
    bool show_caret = true;     // the blink restarts from its visible phase
};

void after_action(app::AppState& state, const AfterAction& how = {});

}  // namespace ui
