/*
 * Builds the settings window's controls and keeps them in step with the settings.
 * layout_settings_dialog takes the boxes from settings_geometry, pairs each id with a window class
 * and a text, and sizes the window around them; fill_settings_dialog then sets checks, values and
 * the font list. rebuild_settings_dialog destroys the controls and runs both again, which a new
 * language or font size needs because texts and sizes are chosen at creation.
 */
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include <string>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "platform/dialog/controls.h"
#include "platform/window.h"
#include "storage/settings.h"
#include "ui/settings_dlg/font_family_list.h"
#include "ui/settings_dlg/settings_dlg.h"
#include "ui/settings_dlg/settings_record.h"
#include "ui/settings_dlg/settings_rules.h"

namespace ui::settings_dlg {
namespace {

using i18n::TextId;

// The part of add_control's arguments that depends on the control's kind rather than on its box.
struct ControlKind {
    const wchar_t* class_name;
    DWORD style;
    DWORD ex_style;
    bool focusable;
};

// Ids without a case become plain labels. SS_NOPREFIX keeps an ampersand in a text from turning
// into an underline.
ControlKind kind_of(int id) {
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    switch (id) {
        case kChinese:
        case kEnglish:
        case kWrap:
        case kLineNumbers:
        case kShowDiary:
            return {L"BUTTON", kCheck, 0, true};
        case kStorageFolder:
            return {L"EDIT", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, true};
        case kChange:
        case kSmaller:
        case kLarger:
            return {L"BUTTON", WS_TABSTOP, 0, true};
        case kFontList:
            return {L"COMBOBOX",
                    CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, true};
        case kClose:
            return {L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, true};
        default:
            return {L"STATIC", SS_NOPREFIX, 0, false};
    }
}

// Texts are chosen now, in the language of the moment.
std::string text_of(int id, const storage::Settings& settings) {
    switch (id) {
        case kLanguageLabel:
            return std::string(i18n::text(TextId::Language));
        case kChinese:
            return "中文";
        case kEnglish:
            return "English";
        case kLanguageHint:
            return std::string(i18n::text(TextId::LanguageHint));
        case kStorageLabel:
            return std::string(i18n::text(TextId::StorageFolder));
        case kStorageFolder:
            return base::utf8::from_path(settings.storage_dir);
        case kChange:
            return std::string(i18n::text(TextId::Change));
        case kFontSizeLabel:
            return std::string(i18n::text(TextId::EditorFontSize));
        case kSmaller:
            return "  -  ";
        case kFontSize:
            return font_size_text(settings.font_size);
        case kLarger:
            return "  +  ";
        case kFontSizeRange:
            return i18n::i18n_format(
                i18n::text(TextId::FontSizeRange),
                {whole_points(storage::kMinFontSize), whole_points(storage::kMaxFontSize)});
        case kFontLabel:
            return std::string(i18n::text(TextId::EditorFont));
        case kWrap:
            return std::string(i18n::text(TextId::AutoWrap));
        case kLineNumbers:
            return std::string(i18n::text(TextId::ShowLineNumbers));
        case kShowDiary:
            return std::string(i18n::text(TextId::ShowDiary));
        case kClose:
            return std::string(i18n::text(TextId::Close));
        default:
            // The font list starts without text; its rows come from fill_settings_dialog.
            return {};
    }
}

// CheckDlgButton sends no click notification, so filling the dialog does not run the toggle
// handlers.
void set_checked(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

void layout_settings_dialog(SettingsDialog& record) {
    const storage::Settings& settings = record.app->notes.settings;
    record.font = platform::dialog::dialog_font(record.dpi, settings.font_size);
    const SettingsGeometry g = settings_geometry(record.dpi, settings.font_size);
    record.line_height = g.line_height;
    for (const ControlBox& box : g.controls) {
        const ControlKind kind = kind_of(box.id);
        HWND control = platform::dialog::add_control(record, kind.class_name, text_of(box.id, settings),
                                                     kind.style, kind.ex_style, box.id, box.x, box.y,
                                                     box.width, box.height, kind.focusable);
        if (control != nullptr && box.id == kFontList) {
            // Index 0 sets the height of the list's rows, index -1 below that of the closed
            // selection field.
            SendMessageW(control, CB_SETITEMHEIGHT, 0, g.row);
            SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), g.row);
        }
    }
    RECT window{};
    RECT client{};
    GetWindowRect(record.hwnd, &window);
    GetClientRect(record.hwnd, &client);
    // The geometry gives the client area but SetWindowPos wants the outer size, so the frame is
    // added: a window 656 wide with a client of 640 has a frame of 16, and a wanted client of 800
    // makes it 816.
    const int frame_w = (window.right - window.left) - (client.right - client.left);
    const int frame_h = (window.bottom - window.top) - (client.bottom - client.top);
    SetWindowPos(record.hwnd, nullptr, 0, 0, g.client_width + frame_w, g.client_height + frame_h,
                 SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void fill_settings_dialog(HWND dialog, app::AppState& state) {
    const storage::Settings& settings = state.notes.settings;
    // Any value other than 1 counts as Chinese, so exactly one of the two boxes is checked.
    const bool english = settings.language == 1;
    set_checked(dialog, kChinese, !english);
    set_checked(dialog, kEnglish, english);
    platform::dialog::set_control_text(dialog, kStorageFolder, base::utf8::from_path(settings.storage_dir));
    platform::dialog::set_control_text(dialog, kFontSize, font_size_text(settings.font_size));
    set_checked(dialog, kWrap, settings.wrap);
    set_checked(dialog, kLineNumbers, settings.line_numbers);
    set_checked(dialog, kShowDiary, settings.diary_visible);

    HWND list = platform::dialog::control(dialog, kFontList);
    if (list == nullptr) return;
    platform::dialog::combo_clear(list);
    // The default font goes in first as row 0, which puts names[0] in row 1, the numbering that
    // row_for_font and font_for_row share. The combo box has no sorting style, so that order
    // holds.
    platform::dialog::add_font_choice(dialog, i18n::text(TextId::DefaultFont));
    const std::vector<std::string>& names = font_family_list();
    for (const std::string& name : names) platform::dialog::add_font_choice(dialog, name);
    // A configured font that is not in the list selects row 0; the setting itself stays as it is.
    platform::dialog::combo_set_selection(list, row_for_font(names, settings.font_family));
}

void rebuild_settings_dialog(SettingsDialog& record) {
    // Nothing is drawn until every control stands again.
    SendMessageW(record.hwnd, WM_SETREDRAW, FALSE, 0);
    HWND child = GetWindow(record.hwnd, GW_CHILD);
    while (child != nullptr) {
        // Read before DestroyWindow, since a destroyed window has no next sibling to ask for.
        HWND next = GetWindow(child, GW_HWNDNEXT);
        DestroyWindow(child);
        child = next;
    }
    // Its entries belong to the controls just destroyed.
    record.tab_order.clear();
    layout_settings_dialog(record);
    fill_settings_dialog(record.hwnd, *record.app);
    platform::set_window_text(record.hwnd, i18n::text(TextId::SettingsTitle));
    SendMessageW(record.hwnd, WM_SETREDRAW, TRUE, 0);
    // Changes made while redraw was off were not painted, so frame, background and children are
    // all invalidated here.
    RedrawWindow(record.hwnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    // Destroying the focused control leaves the keyboard without a target in the dialog, so the
    // first choice gets the focus.
    SetFocus(GetDlgItem(record.hwnd, kChinese));
}

}  // namespace ui::settings_dlg
