/*
 * Builds a temporary popup menu, waits while it is shown and turns the command it returns into a
 * PopupChoice.
 */
#include "platform/menu.h"

#include <vector>

#include "base/utf8.h"
#include "platform/handle.h"

namespace platform::menu {

PopupChoice popup_menu(HWND owner, int x, int y, std::span<const PopupItem> items) {
    UniqueMenu menu(CreatePopupMenu());
    if (!menu) return {};
    std::vector<std::wstring> labels;
    labels.reserve(items.size());
    for (const PopupItem& item : items) labels.push_back(base::utf8::widen(item.label));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PopupItem& item = items[i];
        if (item.id == 0) {
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
        } else {
            UINT flags = MF_STRING | (item.enabled ? 0u : static_cast<UINT>(MF_GRAYED));
            AppendMenuW(menu.get(), flags, item.id, labels[i].c_str());
        }
    }
    // A popup whose owner is not in the foreground may stay open when the user clicks elsewhere.
    SetForegroundWindow(owner);
    // TPM_RETURNCMD makes the call return the item's id, or 0 when the menu is dismissed or fails,
    // so 0 cannot serve as a command id.
    BOOL id = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    auto chosen = static_cast<std::uint32_t>(id);
    return {chosen != 0, chosen};
}

}  // namespace platform::menu
