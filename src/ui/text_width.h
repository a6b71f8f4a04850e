#pragma once
// The width of a text in one of the window's fonts, as the painters measure
// it; the layout rules take it as a callback so that they need no window.

#include <cstdint>
#include <functional>
#include <string_view>

namespace ui {

using TextWidth = std::function<std::int32_t(std::string_view)>;

}  // namespace ui
