/*
 * Runs the modeless settings window and applies each choice as it is made. The language, font,
 * view and diary handlers change state.notes.settings, save them, update fonts, layout or document
 * as needed and invalidate the main window. They also post kAfterChange, and only that later
 * message rebuilds the controls and shows a pending error. The heap record belongs to
 * show_settings_dialog until its dialog field is set and to the window afterwards;
 * state.tools.settings_window holds the handle of the open dialog.
 */
#include "ui/settings_dlg/settings_dlg.h"

#include <memory>

#include "app/current_doc.h"
#include "app/settings_save.h"
#include "editor/fonts/font_set.h"
#include "i18n/texts.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/kit.h"
#include "platform/window.h"
#include "ui/main_window.h"
#include "ui/migration_dlg/migration_dlg.h"
#include "ui/repaint.h"
#include "ui/settings_dlg/font_family_list.h"
#include "ui/settings_dlg/settings_record.h"
#include "ui/settings_dlg/settings_rules.h"

namespace ui::settings_dlg {
namespace {

using platform::dialog::DialogKey;

// Posted after every change. wParam 1: rebuild the controls first. The
// rebuild destroys the control whose click is still being handled, so it
// waits until that handler has returned.
constexpr UINT kAfterChange = WM_APP + 1;

SettingsDialog* record_of(HWND dialog) {
    return static_cast<SettingsDialog*>(platform::dialog::frame_of(dialog));
}

// The request to rebuild travels in the record, not in the message, and stays set until it is
// served. Two changes posted in a row thus cause one rebuild: the first message clears the flag,
// the second only shows a pending error.
void after_change(SettingsDialog& record, bool rebuild) {
    if (rebuild) record.rebuild_posted = true;
    PostMessageW(record.hwnd, kAfterChange, 0, 0);
}

void on_after_change(SettingsDialog& record) {
    if (record.rebuild_posted) {
        // Cleared first, so a request made during the rebuild is kept for the next message.
        record.rebuild_posted = false;
        rebuild_settings_dialog(record);
    }
    show_pending_error(*record.app);
}

void new_fonts(app::AppState& state) {
    editor::apply_font_settings(state.view.fonts, state.view.measurer, state.notes.settings);
    state.editor.relayout = true;
}

void set_language(SettingsDialog& record, bool english) {
    app::AppState& state = *record.app;
    const std::uint8_t language = english ? 1 : 0;
    if (state.notes.settings.language == language) return;
    state.notes.settings.language = language;
    // The UI language switches before the rebuild is posted, as the rebuild picks its texts in the
    // language of that moment.
    i18n::set_ui_language(language);
    app::save_settings_or_report(state);
    after_change(record, true);
    repaint(state.view);
}

void step_font_size(SettingsDialog& record, int delta) {
    app::AppState& state = *record.app;
    const std::optional<float> size = step_font_size_value(state.notes.settings.font_size, delta);
    // No value means the size already stands at its limit, so nothing is saved or rebuilt.
    if (!size) return;
    state.notes.settings.font_size = *size;
    app::save_settings_or_report(state);
    new_fonts(state);
    // The dialog's own font and control sizes follow the editor font size, so its controls are
    // built anew.
    after_change(record, true);
    repaint(state.view);
    // The note in its new size first; the dialog's own rebuild comes after.
    UpdateWindow(state.view.hwnd);
}

enum class ViewOption { Wrap, LineNumbers };

void toggle_view_option(SettingsDialog& record, ViewOption which) {
    app::AppState& state = *record.app;
    if (which == ViewOption::Wrap) {
        // An auto checkbox has flipped itself before the click arrives, so its state is already
        // the new value.
        state.notes.settings.wrap = IsDlgButtonChecked(record.hwnd, kWrap) == BST_CHECKED;
    } else {
        state.notes.settings.line_numbers = IsDlgButtonChecked(record.hwnd, kLineNumbers) == BST_CHECKED;
    }
    app::save_settings_or_report(state);
    state.editor.relayout = true;
    after_change(record, false);
    repaint(state.view);
}

void toggle_diary_visible(SettingsDialog& record) {
    app::AppState& state = *record.app;
    const bool visible = IsDlgButtonChecked(record.hwnd, kShowDiary) == BST_CHECKED;
    if (visible == state.notes.settings.diary_visible) return;
    state.notes.settings.diary_visible = visible;
    app::save_settings_or_report(state);
    // Hiding the diary while a diary document is open would leave a hidden document in the editor,
    // so the start document replaces it. The setting is already changed by then.
    if (!visible && state.notes.open_doc && state.notes.open_doc->id.as_diary() != nullptr) {
        app::open_start_document(state);
    }
    after_change(record, false);
    repaint(state.view);
}

void choose_font(SettingsDialog& record) {
    app::AppState& state = *record.app;
    const int row = platform::dialog::combo_selection(platform::dialog::control(record.hwnd, kFontList));
    // Row 0 is the default font and gives an empty family.
    std::string family = font_for_row(font_family_list(), row);
    if (family == state.notes.settings.font_family) return;
    state.notes.settings.font_family = std::move(family);
    app::save_settings_or_report(state);
    new_fonts(state);
    // No rebuild here: the dialog's font depends on the size, not on the family.
    after_change(record, false);
    repaint(state.view);
    // Sends WM_PAINT at once, so the note is drawn in the new font before the posted message is
    // handled.
    UpdateWindow(state.view.hwnd);
}

// Moving the notes to another folder; the dialog then shows the folder now
// configured. A cancelled picker changes nothing.
void change_storage_folder(SettingsDialog& record) {
    if (!migration_dlg::migrate_storage(*record.app)) return;
    if (IsWindow(record.dialog)) fill_settings_dialog(record.dialog, *record.app);
}

void on_click(SettingsDialog& record, int id) {
    switch (id) {
        case kChinese:
            set_language(record, false);
            break;
        case kEnglish:
            set_language(record, true);
            break;
        case kChange:
            change_storage_folder(record);
            break;
        case kSmaller:
            step_font_size(record, -1);
            break;
        case kLarger:
            step_font_size(record, +1);
            break;
        case kWrap:
            toggle_view_option(record, ViewOption::Wrap);
            break;
        case kLineNumbers:
            toggle_view_option(record, ViewOption::LineNumbers);
            break;
        case kShowDiary:
            toggle_diary_visible(record);
            break;
        case kClose:
            // This can destroy the window and free the record, so nothing may use record after it.
            close_settings_dialog(*record.app);
            break;
        default:
            break;
    }
}

void settings_dialog_keys(void* context, DialogKey key) {
    auto& record = *static_cast<SettingsDialog*>(context);
    if (platform::dialog::cycle_focus_key(&record, key)) return;
    if (key == DialogKey::Escape) close_settings_dialog(*record.app);
}

}  // namespace

LRESULT CALLBACK settings_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT out = 0;
    if (platform::dialog::handle_common_message(dialog, message, wparam, lparam, out)) return out;
    SettingsDialog* record = record_of(dialog);
    switch (message) {
        case WM_COMMAND:
            // The dialog field stays null while the window is being created, so notifications from
            // that time are dropped.
            if (record == nullptr || record->dialog == nullptr) return 0;
            // The low word is the control id, the high word the notification code; BN_CLICKED is
            // 0, which the branch below tests for.
            if (wparam == MAKEWPARAM(kFontList, CBN_SELCHANGE)) {
                choose_font(*record);
            } else if (HIWORD(wparam) == 0) {
                on_click(*record, LOWORD(wparam));
            }
            return 0;
        case kAfterChange:
            if (record != nullptr && record->dialog != nullptr) on_after_change(*record);
            return 0;
        case WM_CLOSE:
            if (record != nullptr && record->dialog != nullptr) close_settings_dialog(*record->app);
            return 0;
        case WM_NCDESTROY:
            // Before the window exists the builder still owns the record.
            if (record != nullptr && record->dialog != nullptr) {
                // close_settings_dialog has already cleared the handle; this covers a window
                // destroyed any other way.
                if (record->app->tools.settings_window == dialog)
                    record->app->tools.settings_window = nullptr;
                SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
                delete record;
            }
            return DefWindowProcW(dialog, message, wparam, lparam);
        default:
            return DefWindowProcW(dialog, message, wparam, lparam);
    }
}

void show_settings_dialog(app::AppState& state) {
    if (HWND open = state.tools.settings_window; open != nullptr && IsWindow(open)) {
        ShowWindow(open, SW_SHOW);
        SetForegroundWindow(open);
        fill_settings_dialog(open, state);
        return;
    }
    (void)platform::register_window_class(kSettingsClass, &settings_dialog_proc);
    auto record = std::make_unique<SettingsDialog>();
    record->app = &state;
    const HWND owner = state.view.hwnd;
    // 640 by 610 is only a starting size; layout_settings_dialog fits the window to its controls.
    // On failure the unique_ptr frees the record.
    if (!platform::dialog::open_dialog(*record, kSettingsClass, i18n::text(i18n::TextId::SettingsTitle), 640,
                                       610, platform::window_dpi(owner), owner, settings_dialog_keys))
        return;
    record->key_context = record.get();
    // With dialog set, WM_NCDESTROY deletes the record, so the unique_ptr has to let go of it next
    // or it would be freed twice.
    record->dialog = record->hwnd;
    SettingsDialog& dialog = *record.release();
    state.tools.settings_window = dialog.hwnd;
    layout_settings_dialog(dialog);
    fill_settings_dialog(dialog.hwnd, state);
    ShowWindow(dialog.hwnd, SW_SHOW);
    SetForegroundWindow(dialog.hwnd);
    SetFocus(GetDlgItem(dialog.hwnd, kChinese));
}

void close_settings_dialog(app::AppState& state) {
    const HWND dialog = state.tools.settings_window;
    state.tools.settings_window = nullptr;
    if (dialog != nullptr) platform::dialog::close_child_window(dialog, state.view.hwnd);
    SetFocus(state.view.hwnd);
    state.view.editor_focused = true;
    repaint(state.view);
}

}  // namespace ui::settings_dlg
