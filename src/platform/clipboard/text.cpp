/*
 * Moves text between UTF-8 strings and the clipboard's UTF-16 blocks, and copies raw blocks for
 * other formats. The reading and writing functions open the clipboard through an OpenedClipboard,
 * then lock the memory block for the copy. Guards undo both in reverse order on return.
 */
#include "platform/clipboard/text.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/utf8.h"
#include "platform/handle.h"

namespace platform::clipboard {

// Another window may hold the clipboard briefly. Total failure blocks the calling thread for about
// 30 ms.
bool open_clipboard(HWND owner) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(5);
    }
    return false;
}

// A trailing odd byte is dropped: 7 bytes hold at most 3 units. The result points into `data`, so
// the block must stay locked while it is used.
std::wstring_view clipboard_text_units(const wchar_t* data, std::size_t block_bytes) {
    if (data == nullptr) return {};
    std::size_t limit = std::min(block_bytes / sizeof(wchar_t), kMaxTextUnits);
    std::size_t n = 0;
    while (n < limit && data[n] != L'\0') ++n;
    return {data, n};
}

std::optional<std::string> get_clipboard_text(HWND owner) {
    OpenedClipboard clipboard(owner);
    if (!clipboard.is_open()) return std::nullopt;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
    HANDLE memory = GetClipboardData(CF_UNICODETEXT);
    if (memory == nullptr) return std::nullopt;
    GlobalLockGuard lock(memory);
    if (lock.data() == nullptr) return std::nullopt;
    return base::utf8::narrow(
        clipboard_text_units(static_cast<const wchar_t*>(lock.data()), GlobalSize(memory)));
}

bool set_clipboard_text(HWND owner, std::string_view text) {
    OpenedClipboard clipboard(owner);
    if (!clipboard.is_open()) return false;
    // From here the old contents are lost, even if a later step fails.
    if (!EmptyClipboard()) return false;
    std::wstring wide = base::utf8::widen(text);
    // The extra unit is the terminating NUL that CF_UNICODETEXT requires.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    // SetClipboardData requires movable memory.
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return false;
    {
        GlobalLockGuard lock(memory.get());
        if (lock.data() == nullptr) return false;
        std::memcpy(lock.data(), wide.c_str(), bytes);
    }
    if (SetClipboardData(CF_UNICODETEXT, memory.get()) == nullptr)
        return false;        // still ours: freed on return
    (void)memory.release();  // the clipboard owns it now
    return true;
}

// GlobalSize may exceed the size originally requested, so the copy can end in extra bytes.
std::optional<std::vector<std::uint8_t>> read_global_memory(HGLOBAL memory) {
    GlobalLockGuard lock(memory);
    if (lock.data() == nullptr) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(lock.data());
    // Another program's block too large to copy is as unreadable as one that
    // cannot be locked; it must not end the program.
    try {
        return std::vector<std::uint8_t>(bytes, bytes + GlobalSize(memory));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace platform::clipboard
