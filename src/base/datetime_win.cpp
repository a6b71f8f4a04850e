#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "base/datetime.h"

namespace base::datetime {

namespace {

// SYSTEMTIME covers the years 1601 to 30827; the time-zone rules are asked
// about the nearest instant inside that span.
constexpr std::int64_t kFirstSystemTime = -11644387200;  // 1601-01-02T00:00:00Z
constexpr std::int64_t kLastSystemTime = 910670342400;   // 30827-12-30T00:00:00Z

std::int64_t system_time_seconds(const SYSTEMTIME& st) {
    const Date date{st.wYear, st.wMonth, st.wDay};
    return days_from_civil(date) * 86400 + st.wHour * 3600LL + st.wMinute * 60LL + st.wSecond;
}

// The zone's rules for a year (daylight saving changed over the years);
// SystemTimeToTzSpecificLocalTimeEx would find them itself but Wine lacks it.
// Reading them costs registry reads, so they are kept per year and dropped
// when the system's zone changes (looked at once a second at most).
std::optional<TIME_ZONE_INFORMATION> rules_for_year(WORD year) {
    static std::mutex mutex;
    static ULONGLONG checked_at = 0;
    static bool have_zone = false;
    static DYNAMIC_TIME_ZONE_INFORMATION zone{};
    static std::map<WORD, TIME_ZONE_INFORMATION> years;

    const std::lock_guard lock(mutex);
    const ULONGLONG tick = GetTickCount64();
    if (!have_zone || tick - checked_at >= 1000) {
        DYNAMIC_TIME_ZONE_INFORMATION current{};
        if (GetDynamicTimeZoneInformation(&current) == TIME_ZONE_ID_INVALID) {
            have_zone = false;
            return std::nullopt;
        }
        if (!have_zone || std::memcmp(&current, &zone, sizeof zone) != 0) years.clear();
        zone = current;
        have_zone = true;
        checked_at = tick;
    }
    if (const auto found = years.find(year); found != years.end()) return found->second;
    TIME_ZONE_INFORMATION rules{};
    if (!GetTimeZoneInformationForYear(year, &zone, &rules)) return std::nullopt;
    if (years.size() >= 256) years.clear();
    years.emplace(year, rules);
    return rules;
}

// Local minus UTC at the instant, as the system's time-zone rules (with the
// daylight-saving rules of that year) give it.
std::int32_t local_offset_at(std::int64_t seconds) {
    if (seconds < kFirstSystemTime) seconds = kFirstSystemTime;
    if (seconds > kLastSystemTime) seconds = kLastSystemTime;
    const DateTime utc_time = at_offset(Instant{seconds, 0}, 0);
    SYSTEMTIME utc{};
    utc.wYear = static_cast<WORD>(utc_time.date.year);
    utc.wMonth = static_cast<WORD>(utc_time.date.month);
    utc.wDay = static_cast<WORD>(utc_time.date.day);
    utc.wDayOfWeek = static_cast<WORD>(weekday(utc_time.date));
    utc.wHour = static_cast<WORD>(utc_time.hour);
    utc.wMinute = static_cast<WORD>(utc_time.minute);
    utc.wSecond = static_cast<WORD>(utc_time.second);

    SYSTEMTIME local{};
    if (const auto rules = rules_for_year(utc.wYear);
        rules && SystemTimeToTzSpecificLocalTime(&*rules, &utc, &local)) {
        return static_cast<std::int32_t>(system_time_seconds(local) - seconds);
    }
    if (SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return static_cast<std::int32_t>(system_time_seconds(local) - seconds);
    }
    return 0;
}

}  // namespace

Instant now() {
    FILETIME ft{};
    GetSystemTimePreciseAsFileTime(&ft);
    const std::uint64_t ticks = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return from_file_time(ticks);
}

DateTime to_local(Instant instant) { return at_offset(instant, local_offset_at(instant.seconds)); }

DateTime now_local() { return to_local(now()); }

}  // namespace base::datetime
