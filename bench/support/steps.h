#pragma once
// A run timed step by step: each line gives the time since the line before,
// in the form close_bench.py and startup_bench.py read back.

#include <cstdio>

#include "support/timing.h"

namespace bench {

struct StepTimer {
    Clock::time_point last = Clock::now();
};

inline void print_step(StepTimer& timer, const char* what) {
    const auto now = Clock::now();
    std::printf("step %-50s %9.1f ms\n", what, ms(now - timer.last));
    timer.last = now;
}

}  // namespace bench
