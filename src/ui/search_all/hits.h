#pragma once
// Going to a search-all hit in the editor: the hit's document is opened
// when it is not the open one, and the match is selected and marked.

#include <cstdint>

#include "app/app_state.h"

namespace ui::search_all {

// Nothing for an index past the hits, or when the document does not open
// (the open records why). The focus stays; the caller repaints.
void goto_search_hit(app::AppState& state, std::uint64_t index);
// `current` one hit forward or back, wrapping, then goes to it.
void step_search_hit(app::AppState& state, bool forward);

}  // namespace ui::search_all
