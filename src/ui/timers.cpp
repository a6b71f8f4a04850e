/*
 * Drives the main window's autosave and caret timers and shows the pending error. update_timers
 * hands the editor's state and the running flags to plan_timers and carries out the plan. An
 * autosave tick moves an ongoing drag, saves if due, shows an error and then updates the timers,
 * so that they follow the new dirty state. The flags in state.timers must change with each
 * SetTimer and KillTimer, because the plan relies on them.
 */
#include <windows.h>

#include "app/current_doc.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "ui/main_window.h"
#include "ui/repaint.h"
#include "ui/text_area.h"
#include "ui/timer_handlers.h"
#include "ui/window_rules.h"

namespace ui {

void update_timers(app::AppState& state) {
    TimerInputs in;
    in.dirty = state.editor.dirty;
    in.drag_selecting = state.input.drag_selecting;
    in.editor_focused = state.view.editor_focused;
    in.autosave_timer_on = state.timers.autosave_timer_on;
    in.caret_timer_on = state.timers.caret_timer_on;
    const TimerPlan plan = plan_timers(in);
    if (plan.set_autosave_ms) {
        SetTimer(state.view.hwnd, kAutosaveTimer, *plan.set_autosave_ms, nullptr);
        state.timers.autosave_timer_on = true;
    }
    if (plan.kill_autosave) {
        KillTimer(state.view.hwnd, kAutosaveTimer);
        state.timers.autosave_timer_on = false;
    }
    if (plan.set_caret) {
        SetTimer(state.view.hwnd, kCaretTimer, kCaretBlinkMs, nullptr);
        state.view.caret_on = true;
        state.timers.caret_timer_on = true;
    }
    if (plan.kill_caret) {
        KillTimer(state.view.hwnd, kCaretTimer);
        state.timers.caret_timer_on = false;
    }
}

// GetFocus sees only the calling thread's focus, so this has to be asked on the window's own
// thread.
bool caret_focused(const ViewState& view) { return view.editor_focused && GetFocus() == view.hwnd; }

void restart_caret_blink(ViewState& view, TimerState& timers) {
    view.caret_on = true;
    timers.caret_timer_on = true;
    // SetTimer with an id already in use replaces that timer, so the caret stays visible for a
    // full interval after each call.
    SetTimer(view.hwnd, kCaretTimer, kCaretBlinkMs, nullptr);
}

// Meaningful only right after a save, since any pending error counts.
bool save_failed(const editor::EditorState& editor, const app::ErrorSlots& errors) {
    return editor.dirty && errors.pending_error.has_value();
}

void show_pending_error(app::AppState& state) {
    // Timer 1 keeps ticking inside the box's loop: a later failure waits for
    // this box instead of stacking another one on top.
    if (state.errors.error_box_open || !state.errors.pending_error) return;
    // The text is taken and the slot emptied before the box opens, so a failure during the box's
    // loop can fill the slot again without being wiped. Moving the string out does not empty the
    // optional; the reset does.
    const std::string text = std::move(*state.errors.pending_error);
    state.errors.pending_error.reset();
    // Ties the report to this edit's time, which lets on_autosave_tick drop repeated failures
    // until last_modified changes.
    if (state.editor.dirty) state.errors.save_failure_shown_for = state.editor.last_modified;
    state.errors.error_box_open = true;
    platform::dialog::message_dialog(state.view.fonts.dpi, state.view.hwnd, i18n::pick("Error", "出错了"),
                                     text);
    state.errors.error_box_open = false;
}

void on_caret_blink(ViewState& view) {
    view.caret_on = !view.caret_on;
    repaint_box(view, view.caret_box);
}

void on_autosave_tick(app::AppState& state) {
    const bool was_dirty = state.editor.dirty;
    // A mouse held still past the edge sends no move messages, so the tick repeats the drag step
    // to keep the text scrolling.
    if (state.input.drag_selecting && state.input.mouse_inside) {
        const Rect text = text_rect(layout_metrics(state.view), client_rect(state.view.hwnd));
        if (outside_text_rect(text, state.input.mouse_x, state.input.mouse_y))
            drag_select_to(state, state.input.mouse_x, state.input.mouse_y);
    }
    // While an error box is open the save waits; the document stays dirty and
    // the first tick after the box closes tries again.
    if (!state.errors.error_box_open && state.editor.dirty &&
        autosave_due(state.editor.clock() - state.editor.last_modified)) {
        app::save_document(state.notes, state.editor, state.errors);
        if (save_failed(state.editor, state.errors) &&
            state.errors.save_failure_shown_for == state.editor.last_modified) {
            // Already reported for this text; the next tick tries again.
            state.errors.pending_error.reset();
        }
    }
    show_pending_error(state);
    if (was_dirty && !state.editor.dirty) repaint(state.view);
    update_timers(state);
}

}  // namespace ui
