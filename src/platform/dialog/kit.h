#pragma once
// The code-built dialog kit: every dialog is a popup window of a registered
// class with standard controls. Keys reach the dialog only through the key
// subclass on its controls; there is no system dialog manager.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/gdi/gdi_handle.h"

namespace platform::dialog {

enum class DialogKey : std::uint8_t { Tab = 0, ShiftTab = 1, Escape = 2, Enter = 3 };

enum class DialogResult : std::int64_t {
    None = 0,
    Ok = 1,
    Cancel = 2,  // the Cancel button, Esc and the close box
    Primary = 110,
    Secondary = 111,
};

using KeyCallback = void (*)(void* context, DialogKey key);

// The head of every dialog record; a dialog's own record derives from it. The
// window's GWLP_USERDATA points here.
struct DialogFrame {
    HWND hwnd = nullptr;  // the owner until the dialog window exists
    gdi::UniqueFont font;
    COLORREF background = 0;
    std::vector<int> tab_order;  // focusable control ids in creation order
    DialogResult result = DialogResult::None;
    KeyCallback on_key = nullptr;
    void* key_context = nullptr;
    std::uint32_t dpi = 96;
    int line_height = 0;

    // A DIP position or size at this dialog's DPI.
    [[nodiscard]] int px(float dip) const;
};

inline constexpr float kDialogFontPoints = 9.0f;
inline constexpr DWORD kDialogStyle = WS_POPUPWINDOW | WS_DLGFRAME;
inline constexpr DWORD kDialogExStyle = WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME;

// A new 9-point (or `pt`) "Microsoft YaHei UI" font for `dpi`.
[[nodiscard]] gdi::UniqueFont dialog_font(std::uint32_t dpi, float pt);

// Fills the head for `window` (the owner first, then the dialog): DPI, font,
// background, line height; empties the focus list and the result.
void fill_frame(DialogFrame& frame, HWND window, KeyCallback on_key);

[[nodiscard]] base::Error dialog_create_error(std::string_view title, std::string_view error);

// A hidden dialog window centred on its owner, with `frame` as its record.
[[nodiscard]] base::Result<HWND> create_dialog_window(const wchar_t* class_name, std::string_view title,
                                                      int client_width, int client_height, HWND owner,
                                                      DialogFrame* frame);

// The first steps every builder shares: fills the head for the owner, sizes
// the client area from `caller_dpi`, creates the window and refills the head
// for it. On failure the error comes back and the frame holds no font. The
// builder then points `key_context` at its own record.
[[nodiscard]] base::Status open_dialog(DialogFrame& frame, const wchar_t* class_name, std::string_view title,
                                       float width_dip, float height_dip, std::uint32_t caller_dpi,
                                       HWND owner, KeyCallback on_key);

// CreateWindowExW of a child control; null on failure.
[[nodiscard]] HWND create_control(HWND parent, const wchar_t* class_name, std::string_view text, DWORD style,
                                  DWORD ex_style, int id, int x, int y, int width, int height);

// create_control, then the dialog font and the key subclass; a focusable
// control joins the focus list. Null (and nothing else done) on failure.
HWND add_control(DialogFrame& frame, const wchar_t* class_name, std::string_view text, DWORD style,
                 DWORD ex_style, int id, int x, int y, int width, int height, bool focusable);

LRESULT CALLBACK dialog_key_subclass(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                     DWORD_PTR data);

// The record of a dialog window (null before WM_NCCREATE or without one).
[[nodiscard]] DialogFrame* frame_of(HWND dialog);

void cycle_focus(DialogFrame* frame, bool backward);
// Tab and ShiftTab go to cycle_focus; true when the key was one of them.
bool cycle_focus_key(DialogFrame* frame, DialogKey key);

void show_dialog(HWND dialog, int control_id);

// Runs the thread's messages until `dialog` is destroyed, with the owner
// disabled. A WM_QUIT ends the loop and is posted again for the outer loop.
// The owner gets back the enabled state it had before, so a box over a box
// does not free the window under both.
void run_modal(HWND owner, HWND dialog);

// For a modal dialog that has decided: records the result, hides and
// destroys the window.
void close_dialog(DialogFrame& frame, DialogResult result);

// Closes a modeless window without the owner flickering.
void close_child_window(HWND window, HWND owner);

void paint_dialog_background(HWND dialog, HDC dc);

// WM_NCCREATE, WM_ERASEBKGND, WM_CTLCOLORSTATIC and WM_CTLCOLORBTN as every
// dialog handles them; true with `out` set when `message` was one of them.
bool handle_common_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& out);

void set_cue_banner(HWND dialog, int control_id, std::string_view text);
// The control's text (at most 65,535 units), empty when it is missing.
[[nodiscard]] std::string get_control_text(HWND dialog, int control_id);
bool set_control_text(HWND dialog, int control_id, std::string_view text);
// The settings dialog's font list (control 225).
void add_font_choice(HWND dialog, std::string_view name);

}  // namespace platform::dialog
