/*
 * Carries out copy, cut and paste between the editor and the system clipboard, with fallbacks when
 * there is no selection or no text.
 */
#include "ui/input/clipboard_edit.h"

#include "editor/line_ops.h"
#include "platform/clipboard/text.h"
#include "ui/main_window.h"
#include "ui/paste_image.h"

namespace ui::input {

void copy_selection(const app::AppState& state) {
    // Without this check an empty selection would replace what the clipboard holds.
    if (!editor::has_selection(state.editor)) return;
    (void)platform::clipboard::set_clipboard_text(state.view.hwnd, editor::selected_text(state.editor));
}

void cut_selection(app::AppState& state) {
    editor::EditorState& e = state.editor;
    if (editor::has_selection(e)) {
        copy_selection(state);
        editor::replace_selection(e, "", true);
    } else {
        editor::delete_line(e);
    }
}

void paste_at_caret(app::AppState& state) {
    if (const auto text = platform::clipboard::get_clipboard_text(state.view.hwnd)) {
        editor::insert_text(state.editor, *text);
    } else {
        // Reached only when no text is available; an error left pending is shown at once.
        paste_clipboard_image(state);
        show_pending_error(state);
    }
}

}  // namespace ui::input
