#pragma once
// The font families installed when the list was first asked for; fonts
// installed later are not listed until the program starts again.

#include <string>
#include <vector>

namespace ui::settings_dlg {

// Sorted by lowercase form, repeats dropped; empty when the fonts cannot be
// enumerated. Built once, on the first call (UI thread).
[[nodiscard]] const std::vector<std::string>& font_family_list();

}  // namespace ui::settings_dlg
