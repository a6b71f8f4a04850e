#include <windows.h>

#include <cwchar>
#include <map>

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

// GetTimeZoneInformationForYear reads the registry on every call (half a
// millisecond under Wine), so each thread keeps the rules of the years it
// asked for until the zone itself changes.
bool rules_for_year(WORD year, TIME_ZONE_INFORMATION& rules) {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return false;
    thread_local DYNAMIC_TIME_ZONE_INFORMATION cached_zone{};
    thread_local std::map<WORD, TIME_ZONE_INFORMATION> cached_rules;
    if (std::wcscmp(zone.TimeZoneKeyName, cached_zone.TimeZoneKeyName) != 0 || zone.Bias != cached_zone.Bias ||
        zone.DynamicDaylightTimeDisabled != cached_zone.DynamicDaylightTimeDisabled || cached_rules.size() > 256) {
        cached_rules.clear();
        cached_zone = zone;
    }
    if (const auto it = cached_rules.find(year); it != cached_rules.end()) {
        rules = it->second;
        return true;
    }
    if (!GetTimeZoneInformationForYear(year, &zone, &rules)) return false;
    cached_rules.emplace(year, rules);
    return true;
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

    // The zone's rules for that year (daylight saving changed over the
    // years); SystemTimeToTzSpecificLocalTimeEx would do the same but Wine
    // lacks it.
    TIME_ZONE_INFORMATION rules{};
    SYSTEMTIME local{};
    if (rules_for_year(utc.wYear, rules) && SystemTimeToTzSpecificLocalTime(&rules, &utc, &local)) {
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
