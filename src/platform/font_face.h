#pragma once
// Gathers font family names for the settings dialog's font list.

#include <windows.h>

#include <string>
#include <vector>

namespace platform {

// FONTENUMPROCW for EnumFontFamiliesExW; `lparam` points to a
// std::vector<std::string>. Skips empty names, vertical "@" faces and names
// already listed. Always continues.
int CALLBACK collect_font_face(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD font_type,
                               LPARAM lparam);

}  // namespace platform
