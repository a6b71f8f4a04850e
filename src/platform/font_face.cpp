/*
 * Converts each enumerated face to UTF-8 and appends it to the caller's list after a linear
 * search, which keeps first-seen order.
 */
#include "platform/font_face.h"

#include <algorithm>
#include <string_view>

#include "base/utf8.h"

namespace platform {

int CALLBACK collect_font_face(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM lparam) {
    if (font == nullptr || lparam == 0) return 1;
    std::wstring_view face(font->lfFaceName, LF_FACESIZE);
    // `find` gives npos when the name fills the array; the min then keeps all LF_FACESIZE
    // characters.
    face = face.substr(0, std::min(face.find(L'\0'), face.size()));
    std::string name = base::utf8::narrow(face);
    if (name.empty() || name.front() == '@') return 1;
    auto& list = *reinterpret_cast<std::vector<std::string>*>(lparam);
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
    return 1;
}

}  // namespace platform
