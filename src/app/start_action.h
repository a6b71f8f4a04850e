#pragma once
// The one tool that VELLORAN_ACTION asks to open once the window is shown.

#include <optional>
#include <string>

#include "app/app_state.h"

namespace app {

enum class StartAction { None, FindReplace, SearchAll, History, Settings, NewMemo, NewTopic };

// Matched exactly and case-sensitively; anything else is None.
[[nodiscard]] StartAction parse_start_action(const std::optional<std::string>& value);
// VELLORAN_ACTION as UTF-8; none when it is not set or not valid Unicode.
[[nodiscard]] std::optional<std::string> action_variable();

void run_start_action(AppState& state, StartAction action);

}  // namespace app
