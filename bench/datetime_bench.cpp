// Figures for the date and time module: local-time conversion, which meta.txt
// loading and the listings call once per entry, and the text forms.
#include <chrono>
#include <cstdio>

#include "base/datetime.h"

namespace dt = base::datetime;

namespace {

template <class F>
double per_call_ns(int calls, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f(i);
    const auto took = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(took).count() / calls;
}

}  // namespace

int main() {
    volatile std::int64_t sink = 0;
    const double local = per_call_ns(20000, [&](int i) {
        sink = sink + dt::to_local({1700000000 + i * 3600LL, 0}).hour;
    });
    const double format = per_call_ns(200000, [&](int i) {
        sink = sink + static_cast<std::int64_t>(
                          dt::format_rfc3339(dt::at_offset({1700000000 + i, 0}, 28800)).size());
    });
    const double parse = per_call_ns(
        200000, [&](int) { sink = sink + dt::parse_rfc3339("2026-03-05T14:05:09.250+08:00")->second; });
    std::printf("to_local: %.0f ns per call\n", local);
    std::printf("format_rfc3339: %.0f ns per call\n", format);
    std::printf("parse_rfc3339: %.0f ns per call\n", parse);
    return 0;
}
