#pragma once
// The modal message, input and confirm boxes every part of the program uses
// to talk to the user.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace platform::dialog {

inline constexpr wchar_t kMessageBoxClass[] = L"VelloranDlgMessage";
inline constexpr wchar_t kInputBoxClass[] = L"VelloranDlgInput";
inline constexpr wchar_t kConfirmBoxClass[] = L"VelloranDlgConfirm";

LRESULT CALLBACK message_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK input_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK confirm_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The three classes, registered once at start-up.
[[nodiscard]] base::Status register_box_classes(HICON icon);

// `dpi` is the owner's current DPI; it sizes the window. Texts are UTF-8 with
// LF line breaks. A box whose window cannot be made is not shown: the message
// box returns at once, the input box gives none, the confirm box false.
void message_dialog(std::uint32_t dpi, HWND owner, std::string_view title, std::string_view text);
// The text as typed (not trimmed) after OK or Enter; none after Cancel, Esc,
// the close box, or OK on a blank text.
[[nodiscard]] std::optional<std::string> input_dialog(std::uint32_t dpi, HWND owner, std::string_view title,
                                                      std::string_view prompt, std::string_view initial);
// True only when the button captioned `confirm_caption` was used; Enter cancels.
[[nodiscard]] bool confirm_dialog(std::uint32_t dpi, HWND owner, std::string_view title,
                                  std::string_view question, std::string_view confirm_caption);

}  // namespace platform::dialog
