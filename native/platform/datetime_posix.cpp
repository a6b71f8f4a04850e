// The clock and time zone of the native build, where the Win32 calls of
// datetime_win.cpp do not exist.
#include <time.h>

#include "base/datetime.h"

namespace base::datetime {

Instant now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return Instant{static_cast<std::int64_t>(ts.tv_sec), static_cast<std::uint32_t>(ts.tv_nsec)};
}

DateTime to_local(Instant instant) {
    const time_t seconds = static_cast<time_t>(instant.seconds);
    tm local{};
    // Whole minutes, as Windows' time-zone biases are: the zone database's
    // local mean times (+08:05:43) have seconds no RFC 3339 offset can hold.
    const std::int32_t offset =
        localtime_r(&seconds, &local) != nullptr ? static_cast<std::int32_t>(local.tm_gmtoff / 60 * 60) : 0;
    return at_offset(instant, offset);
}

DateTime now_local() { return to_local(now()); }

}  // namespace base::datetime
