/*
 * Runs the shared tail of an editor action in a fixed order. The layout comes first because the
 * caret move looks up its visual line in it, and scrolling follows the move so that the caret's
 * final place is the one revealed.
 */
#include "ui/after_action.h"

#include "editor/layout/layout_lines.h"
#include "editor/line_ops.h"
#include "ui/main_window.h"
#include "ui/repaint.h"
#include "ui/text_area.h"

namespace ui {

namespace {

void move_off_image_line(editor::EditorState& e, ImageLineExit exit) {
    switch (exit) {
        case ImageLineExit::Stay:
            return;
        case ImageLineExit::NextLine:
            if (const auto i = editor::visual_line_at(e.lines, e.cursor); i && e.lines[*i].image) {
                // Cursor and anchor move together, so a selection ends here.
                e.cursor = e.anchor =
                    *i + 1 < e.lines.size() ? e.lines[*i + 1].start_char : e.lines[*i].end_char;
            }
            return;
        case ImageLineExit::PastImages:
            editor::leave_image_line(e);
            return;
    }
}

}  // namespace

void after_action(app::AppState& state, const AfterAction& how) {
    if (how.focus_editor) state.view.editor_focused = true;
    relayout_editor(state);
    move_off_image_line(state.editor, how.image_line_exit);
    if (how.reveal_caret) editor::scroll_caret_into_view(state.editor);
    if (how.show_caret) state.view.caret_on = true;
    update_timers(state);
    repaint(state.view);
}

}  // namespace ui
