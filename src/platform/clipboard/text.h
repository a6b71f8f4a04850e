#pragma once
// Clipboard text as CF_UNICODETEXT, and raw copies of clipboard blocks.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::clipboard {

// Never more units than this are read from one block.
inline constexpr std::size_t kMaxTextUnits = (std::size_t{1} << 25) + 1;

// OpenClipboard, retried: 6 attempts with 5 ms after each failure.
[[nodiscard]] bool open_clipboard(HWND owner);

// Closes the clipboard on every path after a successful open.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(open_clipboard(owner)) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    [[nodiscard]] bool is_open() const { return open_; }

private:
    bool open_;
};

[[nodiscard]] std::optional<std::string> get_clipboard_text(HWND owner);
[[nodiscard]] bool set_clipboard_text(HWND owner, std::string_view text);

// A copy of the whole block; the clipboard must already be open.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> read_global_memory(HGLOBAL memory);

// The text held in a locked block of `block_bytes` bytes: up to the first NUL,
// never past the block's end (another program's block may lack the NUL) and
// never more than kMaxTextUnits.
[[nodiscard]] std::wstring_view clipboard_text_units(const wchar_t* data, std::size_t block_bytes);

}  // namespace platform::clipboard
