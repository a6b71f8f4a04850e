/*
 * Turns the text of an environment variable into one action and then carries it out on the
 * application state. Reading, parsing and running are separate steps, so the parser can be used
 * without an environment or a window. A variable that is not set passes through as an empty
 * optional and ends as None, which does nothing.
 */
#include "app/start_action.h"

#include <array>
#include <string_view>
#include <utility>

#include "base/utf8.h"
#include "sys/env.h"
#include "ui/find_bar/find_bar.h"
#include "ui/nav/run_action.h"

namespace app {

StartAction parse_start_action(const std::optional<std::string>& value) {
    if (!value) return StartAction::None;
    static constexpr std::array<std::pair<std::string_view, StartAction>, 6> names{{
        {"search", StartAction::FindReplace},
        {"gsearch", StartAction::SearchAll},
        {"history", StartAction::History},
        {"settings", StartAction::Settings},
        {"new_memo", StartAction::NewMemo},
        {"new_topic", StartAction::NewTopic},
    }};
    for (const auto& [name, action] : names) {
        // Compares the whole text, so "Search" or "search " falls through to None.
        if (*value == name) return action;
    }
    return StartAction::None;
}

std::optional<std::string> action_variable() {
    const auto value = sys::environment_variable(L"VELLORAN_ACTION");
    if (!value) return std::nullopt;
    return base::utf8::narrow_strict(*value);
}

void run_start_action(AppState& state, StartAction action) {
    switch (action) {
        case StartAction::FindReplace:
            ui::find_bar::show_find_bar(state, true);
            break;
        case StartAction::SearchAll:
            ui::nav::run_action(state, ui::nav::OpenSearchAll{});
            break;
        case StartAction::History:
            // With no document open there is no id to pass, so the request is dropped.
            if (state.notes.open_doc) ui::nav::open_history(state, state.notes.open_doc->id);
            break;
        case StartAction::Settings:
            ui::nav::run_action(state, ui::nav::OpenSettings{});
            break;
        case StartAction::NewMemo:
            ui::nav::prompt_new_memo(state);
            break;
        case StartAction::NewTopic:
            ui::nav::prompt_new_topic(state, {});
            break;
        case StartAction::None:
            break;
    }
}

}  // namespace app
