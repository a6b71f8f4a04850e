#include "ui/settings_dlg/font_family_list.h"

#include <windows.h>

#include "base/utf8.h"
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
    sort_font_names(names, &lowercase_name);
    drop_repeated_names(names);
    return names;
}

}  // namespace

const std::vector<std::string>& font_family_list() {
    static const std::vector<std::string> names = enumerate_font_families();
    return names;
}

std::string lowercase_name(std::string_view name) {
    const std::wstring wide = base::utf8::widen(name);
    if (wide.empty()) return {};
    const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, wide.data(),
                                static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr, 0);
    if (n <= 0) return std::string(name);
    std::wstring lower(static_cast<std::size_t>(n), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, wide.data(), static_cast<int>(wide.size()),
                      lower.data(), n, nullptr, nullptr, 0) != n)
        return std::string(name);
    return base::utf8::narrow(lower);
}

}  // namespace ui::settings_dlg
