#pragma once
// Dates and times: the proleptic Gregorian calendar, instants, local time
// with its UTC offset from the Win32 time-zone functions, RFC 3339 and
// strftime-style text. Only datetime_win.cpp talks to Windows.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base::datetime {

struct Date {
    std::int32_t year = 1970;
    std::int32_t month = 1;  // 1..12
    std::int32_t day = 1;    // 1..31
    auto operator<=>(const Date&) const = default;
};

// A point in time: seconds and nanoseconds since 1970-01-01T00:00:00 UTC.
struct Instant {
    std::int64_t seconds = 0;
    std::uint32_t nanos = 0;  // 0..999'999'999
    auto operator<=>(const Instant&) const = default;
};

// A local date and time together with the UTC offset it was taken in.
struct DateTime {
    Date date;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::uint32_t nanos = 0;
    std::int32_t offset_seconds = 0;  // local minus UTC
    bool operator==(const DateTime&) const = default;
};

// Calendar arithmetic (pure).
[[nodiscard]] std::int64_t days_from_civil(Date date);  // days since 1970-01-01
[[nodiscard]] Date civil_from_days(std::int64_t days);
[[nodiscard]] Date add_days(Date date, std::int64_t days);
[[nodiscard]] bool is_valid_date(Date date);
[[nodiscard]] std::int32_t days_in_month(std::int32_t year, std::int32_t month);
[[nodiscard]] std::int32_t weekday(Date date);  // 0 Sunday .. 6 Saturday

// Conversions between an instant and a date-time at a fixed offset (pure).
[[nodiscard]] Instant to_instant(const DateTime& time);
[[nodiscard]] DateTime at_offset(Instant instant, std::int32_t offset_seconds);
// Windows FILETIME ticks (100 ns since 1601-01-01 UTC) and back; an
// instant before 1601 gives 0.
[[nodiscard]] Instant from_file_time(std::uint64_t ticks);
[[nodiscard]] std::uint64_t to_file_time(Instant instant);

// The years the program can show; an instant outside them is "unknown time".
// The conversions to a date-time expect an instant inside them.
inline constexpr std::int32_t kMinYear = -262143;
inline constexpr std::int32_t kMaxYear = 262142;
[[nodiscard]] bool in_range(Instant instant);

// Text (pure). RFC 3339 with automatic fractional seconds (none, 3, 6 or 9
// digits) and a numeric offset with a colon, never "Z".
[[nodiscard]] std::string format_rfc3339(const DateTime& time);
// Strict RFC 3339: "Z", "z" or a numeric offset; 'T', 't' or ' ' between date and time.
// A leap second (":60") reads as ":59"; fraction digits past nine are dropped.
[[nodiscard]] std::optional<DateTime> parse_rfc3339(std::string_view text);
// Strict "%Y-%m-%d": four-digit year, two-digit month and day, a real date.
[[nodiscard]] std::optional<Date> parse_date(std::string_view text);
[[nodiscard]] std::string format_date(Date date);  // "%Y-%m-%d"
// strftime-style patterns: %Y %m %d %H %M %S %y %e %a %A %b %B %j %F %T %R %z %:z %%,
// and the fractions %f (9 digits), %.3f %.6f %.9f (with the dot) and %.f
// (as in RFC 3339). An unknown conversion is kept as text.
[[nodiscard]] std::string format(const DateTime& time, std::string_view pattern);

// The system clock and time zone (Win32).
[[nodiscard]] Instant now();
// The instant in the system's local time zone, with the offset in force then.
[[nodiscard]] DateTime to_local(Instant instant);
[[nodiscard]] DateTime now_local();

}  // namespace base::datetime
