#pragma once
// The right-button menus of the text, of an image, of a diary day and of a
// memo tab. Each shows its menu at a screen point and runs the chosen entry
// to its end; dismissing it does nothing.

#include <cstdint>
#include <string>

#include "app/app_state.h"
#include "base/datetime.h"
#include "ui/text_area.h"

namespace ui::menus {

// The editor menu's entries.
enum class EditorCommand : std::uint32_t {
    Undo = 1,
    Redo = 2,
    Cut = 3,
    Copy = 4,
    Paste = 5,
    SelectAll = 6,
    TimeDivider = 7,
};

void editor_menu(app::AppState& state, std::int32_t screen_x, std::int32_t screen_y);
void image_menu(app::AppState& state, const ImageHit& image, std::int32_t screen_x, std::int32_t screen_y);
void diary_menu(app::AppState& state, base::datetime::Date date, std::int32_t screen_x,
                std::int32_t screen_y);
void memo_menu(app::AppState& state, std::string name, std::int32_t screen_x, std::int32_t screen_y);

// What the entries do once chosen, each ending in the editor tail.
void run_editor_command(app::AppState& state, EditorCommand command);
void delete_image_line(app::AppState& state, std::uint64_t line_pos);

}  // namespace ui::menus
