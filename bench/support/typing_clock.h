#pragma once
// The editor's clock in a benchmark moves only from key to key, 150 ms
// apart as in steady typing: a grouped edit starts a new undo step about
// every seventh key, whatever the machine's speed.

#include <chrono>

#include "editor/editor_state.h"

namespace bench {

inline editor::Clock::time_point typing_now{std::chrono::hours(1)};

inline editor::Clock::time_point read_typing_clock() { return typing_now; }

inline void next_key_time() { typing_now += std::chrono::milliseconds(150); }

}  // namespace bench
