/*
 * Asks GDI for the installed font faces through a memory DC, then sorts and thins the names into a
 * list kept for the life of the program.
 */
#include "ui/settings_dlg/font_family_list.h"

#include <windows.h>

#include "platform/font_face.h"
#include "platform/gdi/gdi_handle.h"
#include "ui/settings_dlg/settings_rules.h"

namespace ui::settings_dlg {
namespace {

std::vector<std::string> enumerate_font_families() {
    std::vector<std::string> names;
    const platform::gdi::UniqueDc dc(CreateCompatibleDC(nullptr));
    if (!dc) return names;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc.get(), &wanted, &platform::collect_font_face, reinterpret_cast<LPARAM>(&names), 0);
    // Repeats are dropped by comparing neighbours, so the sort has to come first.
    sort_font_names(names);
    drop_repeated_names(names);
    return names;
}

}  // namespace

const std::vector<std::string>& font_family_list() {
    static const std::vector<std::string> names = enumerate_font_families();
    return names;
}

}  // namespace ui::settings_dlg
