#include <windows.h>

#include "app/current_doc.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "ui/main_window.h"
#include "ui/text_area.h"
#include "ui/timer_handlers.h"
#include "ui/window_rules.h"

namespace ui {

void update_timers(app::AppState& state) {
    TimerInputs in;
    in.dirty = state.editor.dirty;
    in.drag_selecting = state.drag_selecting;
    in.editor_focused = state.editor_focused;
    in.autosave_timer_on = state.autosave_timer_on;
    in.caret_timer_on = state.caret_timer_on;
    const TimerPlan plan = plan_timers(in);
    if (plan.set_autosave_ms) {
        SetTimer(state.hwnd, kAutosaveTimer, *plan.set_autosave_ms, nullptr);
        state.autosave_timer_on = true;
    }
    if (plan.kill_autosave) {
        KillTimer(state.hwnd, kAutosaveTimer);
        state.autosave_timer_on = false;
    }
    if (plan.set_caret) {
        SetTimer(state.hwnd, kCaretTimer, kCaretBlinkMs, nullptr);
        state.caret_on = true;
        state.caret_timer_on = true;
    }
    if (plan.kill_caret) {
        KillTimer(state.hwnd, kCaretTimer);
        state.caret_timer_on = false;
    }
}

bool save_failed(const app::AppState& state) { return state.editor.dirty && state.pending_error.has_value(); }

void show_pending_error(app::AppState& state) {
    // Timer 1 keeps ticking inside the box's loop: a later failure waits for
    // this box instead of stacking another one on top.
    if (state.error_box_open || !state.pending_error) return;
    const std::string text = std::move(*state.pending_error);
    state.pending_error.reset();
    if (state.editor.dirty) state.save_failure_shown_for = state.editor.last_modified;
    state.error_box_open = true;
    platform::dialog::message_dialog(state.fonts.dpi, state.hwnd, i18n::pick("Error", "出错了"), text);
    state.error_box_open = false;
}

void on_caret_blink(app::AppState& state) {
    state.caret_on = !state.caret_on;
    const RECT& box = state.caret_box;
    if (box.left < box.right && box.top < box.bottom) {
        InvalidateRect(state.hwnd, &box, FALSE);
    } else {
        InvalidateRect(state.hwnd, nullptr, FALSE);
    }
}

void on_autosave_tick(app::AppState& state) {
    const bool was_dirty = state.editor.dirty;
    if (state.drag_selecting && state.mouse_inside) {
        const Rect text = text_rect(layout_metrics(state), client_rect(state.hwnd));
        if (outside_text_rect(text, state.mouse_x, state.mouse_y))
            drag_select_to(state, state.mouse_x, state.mouse_y);
    }
    // While an error box is open the save waits; the document stays dirty and
    // the first tick after the box closes tries again.
    if (!state.error_box_open && state.editor.dirty &&
        autosave_due(state.editor.clock() - state.editor.last_modified)) {
        app::save_document(state);
        if (save_failed(state) && state.save_failure_shown_for == state.editor.last_modified) {
            // Already reported for this text; the next tick tries again.
            state.pending_error.reset();
        }
    }
    show_pending_error(state);
    if (was_dirty && !state.editor.dirty) InvalidateRect(state.hwnd, nullptr, FALSE);
    update_timers(state);
}

}  // namespace ui
