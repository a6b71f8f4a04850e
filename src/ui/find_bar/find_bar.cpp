/*
 * Runs the in-window search bar: creating it, sizing it, turning its control notifications into
 * edits of the editor's search state, and tearing it down. Typing and clicks reach find_bar_proc
 * and then on_command, while dialog keys arrive through find_bar_keys; both call the editor
 * functions, then update the counter and repaint. The search state in AppState is the source of
 * truth, and the controls are refilled from it when the bar is shown. The FindBar record belongs
 * to show_find_bar until the window exists and to the window afterwards, so a bar pointer must not
 * be used once close_find_bar has run.
 */
#include "ui/find_bar/find_bar.h"

#include <memory>
#include <string>
#include <string_view>

#include "editor/search.h"
#include "i18n/texts.h"
#include "platform/dialog/controls.h"
#include "platform/window.h"
#include "ui/find_bar/bar_rules.h"
#include "ui/repaint.h"
#include "ui/text_area.h"

namespace ui::find_bar {

namespace dlg = platform::dialog;

namespace {

// 96 dpi is scale 1.0, so a main window at 144 dpi gives 1.5.
float font_scale(const app::AppState& app) { return static_cast<float>(app.view.fonts.dpi) / 96.0f; }

// The bar is placed after every paint of the main window, so a place it
// already has costs no SetWindowPos. `keep_position`: only its size counts.
void move_bar(HWND window, const BarRect& to, bool keep_position) {
    RECT now{};
    if (GetWindowRect(window, &now)) {
        // GetWindowRect answers in screen coordinates, while a child window is placed in its
        // parent's client coordinates. The RECT is mapped as two points so that the comparison
        // with `to` and the later SetWindowPos speak of the same space.
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&now), 2);
        const bool same_size = now.right - now.left == to.width && now.bottom - now.top == to.height;
        const bool same_position = keep_position || (now.left == to.x && now.top == to.y);
        if (same_size && same_position) return;
    }
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | (keep_position ? SWP_NOMOVE : 0);
    SetWindowPos(window, nullptr, to.x, to.y, to.width, to.height, flags);
}

// The edit fields and the counter fall to the default and start empty; fill_fields and
// update_match_counter give them their text later.
std::string_view label_of(int id) {
    switch (id) {
        case kPreviousButton:
            return "▲";
        case kNextButton:
            return "▼";
        case kCloseButton:
            return i18n::text(i18n::TextId::Close);
        case kReplaceButton:
            return i18n::text(i18n::TextId::Replace);
        case kReplaceAllButton:
            return i18n::text(i18n::TextId::ReplaceAll);
        default:
            return {};
    }
}

// Every control in the spec table is created whatever the mode, the replace row included;
// set_find_bar_mode then only shows or hides that row. Anything that is neither an edit nor a
// button becomes a plain static text that takes no focus.
void add_controls(FindBar& bar) {
    for (const ControlSpec& c : control_specs()) {
        const wchar_t* class_name = L"STATIC";
        DWORD style = SS_NOPREFIX;
        DWORD ex_style = 0;
        bool focusable = false;
        if (c.kind == ControlKind::Edit) {
            class_name = L"EDIT";
            style = WS_TABSTOP | ES_AUTOHSCROLL;
            ex_style = WS_EX_CLIENTEDGE;
            focusable = true;
        } else if (c.kind == ControlKind::Button) {
            class_name = L"BUTTON";
            style = WS_TABSTOP;
            focusable = true;
        }
        dlg::add_control(bar, class_name, label_of(c.id), style, ex_style, c.id, bar.px(c.x), bar.px(c.y),
                         bar.px(c.width), bar.px(kControlHeight), focusable);
    }
    dlg::set_cue_banner(bar.hwnd, kSearchField, i18n::text(i18n::TextId::SearchText));
    dlg::set_cue_banner(bar.hwnd, kReplaceField, i18n::text(i18n::TextId::Replace));
}

// Setting the search field notifies EN_CHANGE, so the query takes the same
// path as typing: the matches are recomputed and the first is scrolled to.
void fill_fields(HWND window, const app::AppState& app, const std::string& query,
                 const std::string& replacement) {
    dlg::set_control_text(window, kSearchField, query);
    dlg::set_control_text(window, kReplaceField, replacement);
    update_match_counter(window, app);
    focus_find_field(window);
}

void on_search_field_change(HWND window, app::AppState& app) {
    editor::EditorState& e = app.editor;
    editor::set_find_query(e, dlg::get_control_text(window, kSearchField));
    // Without a match the scroll target is left alone, so a query that finds nothing does not move
    // the text. The check also guards front(), which must not be called on an empty list.
    if (!e.search.matches.empty()) e.scroll_to_char = e.search.matches.front().start;
    update_match_counter(window, app);
    repaint(app.view);
}

// Handles the notifications of the bar's controls. The two fields react to EN_CHANGE alone and
// return early, because their other notifications need no work; the step and replace buttons share
// the refresh at the end.
void on_command(HWND window, int id, int code) {
    FindBar* bar = bar_of(window);
    if (bar == nullptr || bar->app == nullptr) return;
    app::AppState& app = *bar->app;
    editor::EditorState& e = app.editor;
    if (id == kSearchField) {
        if (code == EN_CHANGE) on_search_field_change(window, app);
        return;
    }
    if (id == kReplaceField) {
        if (code == EN_CHANGE) editor::set_replacement(e, dlg::get_control_text(window, kReplaceField));
        return;
    }
    if (code != BN_CLICKED) return;
    switch (id) {
        case kPreviousButton:
            editor::step_match(e, false);
            break;
        case kNextButton:
            editor::step_match(e, true);
            break;
        case kReplaceButton:
            editor::replace_current(e);
            break;
        case kReplaceAllButton:
            editor::replace_all(e);
            break;
        case kCloseButton:
            close_find_bar(app);
            // Closing has destroyed the window and its record, so this case must not reach the
            // refresh below.
            return;
        default:
            return;
    }
    refresh_find_bar(window, app);
}

// The last point at which the record can be reached. It is detached from the window before being
// freed, and the application state forgets the bar here too, which covers a bar that is destroyed
// without close_find_bar, for instance along with its parent.
void on_nc_destroy(HWND window) {
    FindBar* bar = bar_of(window);
    if (bar == nullptr) return;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (bar->app != nullptr) {
        // close_find_bar clears the handle before it destroys the window, so by now it may be null
        // or name another bar; only a handle that still means this window is reset.
        if (bar->app->tools.find_bar == window) bar->app->tools.find_bar = nullptr;
        bar->app->editor.search.find_open = false;
    }
    // Before creation returned, the record still belongs to show_find_bar.
    if (bar->owned_by_window) delete bar;
}

}  // namespace

// The downcast holds because show_find_bar hands the window a DialogFrame pointer that is the base
// of a FindBar.
FindBar* bar_of(HWND bar_window) { return static_cast<FindBar*>(dlg::frame_of(bar_window)); }

void show_find_bar(app::AppState& app, bool replace_mode) {
    // An existing bar is reused: its mode is switched, the matches are recomputed for the current
    // text and the fields are refilled. A stale handle, or a window without a record, falls
    // through to creating a new bar.
    const HWND existing = app.tools.find_bar;
    if (existing != nullptr && IsWindow(existing)) {
        if (FindBar* bar = bar_of(existing)) {
            set_find_bar_mode(*bar, replace_mode);
            app.editor.search.find_open = true;
            editor::refresh_matches(app.editor);
            fill_fields(existing, app, app.editor.search.find_query, app.editor.search.replacement);
            place_find_bar(app);
            return;
        }
    }

    const HWND main = app.view.hwnd;
    auto bar = std::make_unique<FindBar>();
    dlg::fill_frame(*bar, main, &find_bar_keys);
    // While the context is null find_bar_keys returns at once, so no key is acted on before the
    // bar is complete. The real context is set once the window exists.
    bar->key_context = nullptr;
    bar->app = &app;
    bar->replace_mode = replace_mode;
    if (!platform::register_window_class(kBarClass, &find_bar_proc).ok()) return;
    const BarRect size = bar_size(font_scale(app), replace_mode);
    const HWND window =
        CreateWindowExW(0, kBarClass, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, size.width, size.height,
                        main, nullptr, GetModuleHandleW(nullptr), static_cast<dlg::DialogFrame*>(bar.get()));
    if (window == nullptr) return;  // the record and its font go with `bar`
    // Ownership passes to the window here. Had the window been destroyed during creation,
    // owned_by_window would still be false and on_nc_destroy would leave the deletion to the
    // unique_ptr, so the record is never freed twice.
    FindBar* record = bar.release();
    record->owned_by_window = true;
    // The frame was first filled with the main window, the only one there was; this makes the bar
    // its window, which add_controls and set_find_bar_mode depend on.
    dlg::fill_frame(*record, window, &find_bar_keys);
    record->key_context = record;

    app.tools.find_bar = window;
    app.editor.search.find_open = true;
    editor::refresh_matches(app.editor);
    // Taken before the fields exist, so that nothing a new control reports
    // can empty them first.
    const std::string query = app.editor.search.find_query;
    const std::string replacement = app.editor.search.replacement;
    add_controls(*record);
    set_find_bar_mode(*record, replace_mode);
    fill_fields(window, app, query, replacement);
    place_find_bar(app);
    repaint(app.view);
}

void place_find_bar(app::AppState& app) {
    const HWND window = app.tools.find_bar;
    // Called after each paint, so it has to cope with no bar at all and with a handle whose window
    // is already gone.
    if (window == nullptr || !IsWindow(window)) return;
    const FindBar* bar = bar_of(window);
    const bool replace_mode = bar != nullptr && bar->replace_mode;
    move_bar(window,
             bar_place(client_rect(app.view.hwnd), layout_metrics(app.view), font_scale(app), replace_mode),
             false);
}

// The shared handle is cleared before the window is destroyed, so code that runs during the
// destruction finds no bar to place. Focus then goes back to the main window and the editor is
// marked as focused. It also works when no bar is open, as only the destruction depends on the
// handle.
void close_find_bar(app::AppState& app) {
    const HWND window = app.tools.find_bar;
    app.tools.find_bar = nullptr;
    editor::close_find(app.editor.search);
    if (window != nullptr) dlg::close_child_window(window, app.view.hwnd);
    SetFocus(app.view.hwnd);
    app.view.editor_focused = true;
    repaint(app.view);
}

// Needs the controls to exist already, since missing ones are skipped. The bar is resized in place
// to suit the mode; its position is left to place_find_bar.
void set_find_bar_mode(FindBar& bar, bool replace_mode) {
    bar.replace_mode = replace_mode;
    for (const ControlSpec& c : control_specs()) {
        if (!c.replace_row) continue;
        if (HWND control = GetDlgItem(bar.hwnd, c.id)) ShowWindow(control, replace_mode ? SW_SHOW : SW_HIDE);
    }
    move_bar(bar.hwnd, bar_size(static_cast<float>(bar.dpi) / 96.0f, replace_mode), true);
}

void update_match_counter(HWND bar_window, const app::AppState& app) {
    const editor::SearchState& s = app.editor.search;
    dlg::set_control_text(bar_window, kCounter, match_counter_text(s.matches.size(), s.current_match));
}

void refresh_find_bar(HWND bar_window, app::AppState& app) {
    update_match_counter(bar_window, app);
    app.editor.relayout = true;
    repaint(app.view);
}

void focus_find_field(HWND bar_window) {
    ShowWindow(bar_window, SW_SHOW);
    if (HWND field = GetDlgItem(bar_window, kSearchField)) {
        SetFocus(field);
        dlg::edit_select_all(field);
    }
}

// The shared dialog handling sees each message first and may answer it. WM_NCDESTROY still goes on
// to DefWindowProcW after the record is freed, which is fine because only the window handle is
// used from there.
LRESULT CALLBACK find_bar_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT out = 0;
    if (dlg::handle_common_message(window, message, wparam, lparam, out)) return out;
    switch (message) {
        case WM_COMMAND:
            on_command(window, LOWORD(wparam), HIWORD(wparam));
            return 0;
        case WM_CLOSE:
            if (FindBar* bar = bar_of(window); bar != nullptr && bar->app != nullptr) {
                close_find_bar(*bar->app);
                return 0;
            }
            break;
        case WM_NCDESTROY:
            on_nc_destroy(window);
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void find_bar_keys(void* context, dlg::DialogKey key) {
    auto* bar = static_cast<FindBar*>(context);
    if (bar == nullptr || bar->app == nullptr) return;
    // Focus cycling gets the key first; only a key it declines can close the bar or act on a
    // match.
    if (dlg::cycle_focus_key(bar, key)) return;
    app::AppState& app = *bar->app;
    if (key == dlg::DialogKey::Escape) {
        close_find_bar(app);  // frees `bar`
        return;
    }
    if (key != dlg::DialogKey::Enter) return;
    editor::EditorState& e = app.editor;
    const HWND focus = GetFocus();
    // Zero stands for a focus outside the bar's direct children, so enter_action is not given the
    // id of some unrelated control.
    const int focused = focus != nullptr && GetParent(focus) == bar->hwnd ? GetDlgCtrlID(focus) : 0;
    // GetKeyState sets the high bit of its SHORT while a key is down, hence the test for a
    // negative value.
    switch (enter_action(bar->replace_mode, focused, !e.search.matches.empty(), GetKeyState(VK_SHIFT) < 0)) {
        case EnterAction::ReplaceCurrent:
            editor::replace_current(e);
            break;
        case EnterAction::StepForward:
            editor::step_match(e, true);
            break;
        case EnterAction::StepBackward:
            editor::step_match(e, false);
            break;
        case EnterAction::Nothing:
            break;
    }
    refresh_find_bar(bar->hwnd, app);
}

}  // namespace ui::find_bar
