#pragma once
// Milliseconds, the unit every benchmark prints.

#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double ms_since(Clock::time_point start) { return ms(Clock::now() - start); }

// The time of each of `runs` calls.
template <class F>
std::vector<double> time_runs(int runs, F&& run) {
    std::vector<double> v;
    v.reserve(runs > 0 ? static_cast<std::size_t>(runs) : 0);
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        v.push_back(ms_since(start));
    }
    return v;
}

}  // namespace bench
