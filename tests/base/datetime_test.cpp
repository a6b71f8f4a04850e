/*
 * Checks calendar arithmetic, conversions between instants and local times, and the reading and
 * printing of date text. Most tests walk a table of cases, with expected times built by `make`,
 * and pass the input along as the failure message. An instant is whole seconds since 1970 plus
 * nanoseconds, and a DateTime holds calendar fields with their offset from UTC. The PrintTo
 * overloads live in the namespace of the types because GoogleTest finds them by argument-dependent
 * lookup. The two LocalTime tests depend on the TZ variable of the process, so they hold only when
 * run with the zone they name.
 */
#include "base/datetime.h"

#include <chrono>
#include <ostream>

#include <gtest/gtest.h>

namespace dt = base::datetime;

namespace base::datetime {
// Readable failure output.
void PrintTo(const DateTime& time, std::ostream* os) { *os << format_rfc3339(time); }
void PrintTo(const Date& date, std::ostream* os) { *os << format_date(date); }
// Nanoseconds are added to the seconds even before the epoch: {-1, 999} prints as "-1s+999ns",
// which is 999 ns after the second -1 began.
void PrintTo(const Instant& instant, std::ostream* os) {
    *os << instant.seconds << "s+" << instant.nanos << "ns";
}
}  // namespace base::datetime

namespace {

// Copies the fields without checking them, so tests can build years such as -1 or 10000. The
// offset is in seconds, positive to the east of Greenwich.
dt::DateTime make(dt::Date date, int h, int m, int s, std::uint32_t nanos, int offset) {
    dt::DateTime out;
    out.date = date;
    out.hour = h;
    out.minute = m;
    out.second = s;
    out.nanos = nanos;
    out.offset_seconds = offset;
    return out;
}

}  // namespace

// Weekdays count from Sunday as 0, so the epoch, a Thursday, is 4. Days before the epoch are
// negative, and there is a year 0: its 1 March lies 306 days before 0001-01-01, which is -719468
// against -719162.
TEST(Calendar, KnownDaysSinceTheEpoch) {
    struct Case {
        dt::Date date;
        std::int64_t days;
        int weekday;
    };
    const Case cases[] = {
        {{1970, 1, 1}, 0, 4},         {{1969, 12, 31}, -1, 3}, {{2000, 3, 1}, 11017, 3},
        {{2024, 2, 29}, 19782, 4},    {{1, 1, 1}, -719162, 1}, {{1600, 2, 29}, -135081, 2},
        {{9999, 12, 31}, 2932896, 5}, {{0, 3, 1}, -719468, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dt::days_from_civil(c.date), c.days) << dt::format_date(c.date);
        EXPECT_EQ(dt::civil_from_days(c.days), c.date) << c.days;
        EXPECT_EQ(dt::weekday(c.date), c.weekday) << dt::format_date(c.date);
    }
}

TEST(Calendar, EveryDayFollowsTheDayBefore) {
    // Walks about 1100 years on both sides of the epoch; each day must be the
    // successor of the previous one in the calendar and map back to its number.
    dt::Date previous = dt::civil_from_days(-400000);
    // ASSERT is used inside the loop so that one broken day stops the walk instead of reporting up
    // to 800,000 failures.
    for (std::int64_t days = -399999; days <= 400000; ++days) {
        const dt::Date date = dt::civil_from_days(days);
        ASSERT_TRUE(dt::is_valid_date(date)) << days;
        ASSERT_EQ(dt::days_from_civil(date), days);
        const bool next_day =
            date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
        // The previous day must be the last of its own month, so a step from 28 February to 1
        // March passes only in a common year.
        const bool next_month = date.year == previous.year && date.month == previous.month + 1 &&
                                date.day == 1 &&
                                previous.day == dt::days_in_month(previous.year, previous.month);
        const bool next_year = date.year == previous.year + 1 && date.month == 1 && date.day == 1 &&
                               previous.month == 12 && previous.day == 31;
        ASSERT_TRUE(next_day || next_month || next_year) << days;
        previous = date;
    }
}

// Leap years follow the Gregorian rule in both directions: 1900 is not one, 2000 is, and with a
// year 0 in the count -4 is one as well. Months and days of 0 are refused, not wrapped.
TEST(Calendar, ValidDatesAndMonthLengths) {
    struct Case {
        dt::Date date;
        bool valid;
    };
    const Case cases[] = {
        {{2024, 2, 29}, true},  {{2023, 2, 29}, false}, {{1900, 2, 29}, false}, {{2000, 2, 29}, true},
        {{2024, 4, 31}, false}, {{2024, 4, 30}, true},  {{2024, 0, 1}, false},  {{2024, 13, 1}, false},
        {{2024, 1, 0}, false},  {{2024, 12, 31}, true}, {{-4, 2, 29}, true},    {{-1, 2, 29}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(dt::is_valid_date(c.date), c.valid) << dt::format_date(c.date);
    EXPECT_EQ(dt::days_in_month(2023, 2), 28);
    EXPECT_EQ(dt::days_in_month(2024, 2), 29);
    EXPECT_EQ(dt::days_in_month(2024, 11), 30);
}

TEST(Calendar, AddDaysCrossesMonthsYearsAndLeapDays) {
    EXPECT_EQ(dt::add_days({2024, 2, 28}, 1), (dt::Date{2024, 2, 29}));
    EXPECT_EQ(dt::add_days({2023, 2, 28}, 1), (dt::Date{2023, 3, 1}));
    EXPECT_EQ(dt::add_days({2024, 12, 31}, 1), (dt::Date{2025, 1, 1}));
    EXPECT_EQ(dt::add_days({2025, 1, 1}, -1), (dt::Date{2024, 12, 31}));
    // The 366 days back to the same date include 29 February 2024.
    EXPECT_EQ(dt::add_days({2024, 3, 1}, -366), (dt::Date{2023, 3, 1}));
    EXPECT_EQ(dt::add_days({2024, 5, 17}, 0), (dt::Date{2024, 5, 17}));
}

// Each case is checked both ways. Seconds round down and nanoseconds count forward, so {-1, 999}
// is 23:59:59 on the last day of 1969 plus 999 ns. The instant 1772719509 is 14:05:09 UTC on 5
// March 2026; at +14:00 it becomes 04:05:09 on the 6th, so the date must move with the offset.
TEST(Instants, FixedOffsetConversionsRoundTrip) {
    struct Case {
        dt::Instant instant;
        int offset;
        dt::DateTime local;
    };
    const Case cases[] = {
        {{0, 0}, 0, make({1970, 1, 1}, 0, 0, 0, 0, 0)},
        {{0, 0}, 8 * 3600, make({1970, 1, 1}, 8, 0, 0, 0, 8 * 3600)},
        {{-1, 999}, 0, make({1969, 12, 31}, 23, 59, 59, 999, 0)},
        {{1772719509, 5}, -(5 * 3600 + 30 * 60), make({2026, 3, 5}, 8, 35, 9, 5, -(5 * 3600 + 30 * 60))},
        {{1772719509, 0}, 14 * 3600, make({2026, 3, 6}, 4, 5, 9, 0, 14 * 3600)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dt::at_offset(c.instant, c.offset), c.local) << dt::format_rfc3339(c.local);
        EXPECT_EQ(dt::to_instant(c.local), c.instant) << dt::format_rfc3339(c.local);
    }
}

// A FILETIME counts steps of 100 ns from the start of 1601, and kEpochTicks is 1970-01-01 on that
// scale.
TEST(Instants, FileTimeTicks) {
    constexpr std::uint64_t kEpochTicks = 116444736000000000ULL;
    EXPECT_EQ(dt::from_file_time(kEpochTicks), (dt::Instant{0, 0}));
    // 12,345,678 ticks are 1.2345678 s, hence 234,567,800 ns beside the one second.
    EXPECT_EQ(dt::from_file_time(kEpochTicks + 12'345'678), (dt::Instant{1, 234'567'800}));
    EXPECT_EQ(dt::from_file_time(0), (dt::Instant{-11644473600, 0}));
    // The last 99 ns do not fill a tick and are cut off, not rounded up.
    EXPECT_EQ(dt::to_file_time({1, 234'567'899}), kEpochTicks + 12'345'678);
    // One second before 1601 has no unsigned tick count, so the result stays at 0 instead of
    // wrapping to a huge value.
    EXPECT_EQ(dt::to_file_time({-11644473601, 0}), 0u);
}

// Both end years count in full: the last accepted second is 86399 of 31 December in kMaxYear, and
// the next one is out. The extreme 64-bit values check that the test itself does not overflow. The
// final case is about 2^32 years out, from 146097 days in 400 years, where a year cut to 32 bits
// would look ordinary.
TEST(Instants, RangeOfShowableYears) {
    const auto first_day = dt::days_from_civil({dt::kMinYear, 1, 1});
    const auto last_day = dt::days_from_civil({dt::kMaxYear, 12, 31});
    EXPECT_TRUE(dt::in_range({0, 0}));
    EXPECT_TRUE(dt::in_range({first_day * 86400, 0}));
    EXPECT_FALSE(dt::in_range({first_day * 86400 - 1, 0}));
    EXPECT_TRUE(dt::in_range({last_day * 86400 + 86399, 0}));
    EXPECT_FALSE(dt::in_range({last_day * 86400 + 86400, 0}));
    EXPECT_FALSE(dt::in_range({INT64_MAX / 2, 0}));
    EXPECT_FALSE(dt::in_range({INT64_MAX, 0}));
    EXPECT_FALSE(dt::in_range({INT64_MIN, 0}));
    // Far enough out that the year would wrap round to a small number.
    EXPECT_FALSE(dt::in_range({(std::int64_t{1} << 32) * 146097 / 400 * 86400, 0}));
}

// The fraction takes the shortest of 0, 3, 6 or 9 digits that loses nothing: 500,000,000 ns gives
// ".500", 1,000 ns gives ".000001", and 1 ns needs all nine. Years from 0 to 9999 are padded to
// four digits without a sign, and years beyond them carry a sign. A zero offset prints as +00:00,
// not Z.
TEST(Rfc3339, PrintsAutomaticFractionAndNumericOffset) {
    struct Case {
        dt::DateTime time;
        const char* text;
    };
    const Case cases[] = {
        {make({2026, 3, 5}, 14, 5, 9, 0, 0), "2026-03-05T14:05:09+00:00"},
        {make({2026, 3, 5}, 14, 5, 9, 500'000'000, 8 * 3600), "2026-03-05T14:05:09.500+08:00"},
        {make({2026, 3, 5}, 14, 5, 9, 1'000, 0), "2026-03-05T14:05:09.000001+00:00"},
        {make({2026, 3, 5}, 14, 5, 9, 123'456'000, 0), "2026-03-05T14:05:09.123456+00:00"},
        {make({2026, 3, 5}, 14, 5, 9, 123'456'789, 0), "2026-03-05T14:05:09.123456789+00:00"},
        {make({2026, 3, 5}, 14, 5, 9, 1, 0), "2026-03-05T14:05:09.000000001+00:00"},
        {make({2026, 3, 5}, 0, 0, 0, 0, -(5 * 3600 + 30 * 60)), "2026-03-05T00:00:00-05:30"},
        {make({999, 1, 2}, 3, 4, 5, 0, 0), "0999-01-02T03:04:05+00:00"},
        {make({0, 1, 1}, 0, 0, 0, 0, 0), "0000-01-01T00:00:00+00:00"},
        {make({-1, 1, 1}, 0, 0, 0, 0, 0), "-0001-01-01T00:00:00+00:00"},
        {make({10000, 1, 1}, 0, 0, 0, 0, 0), "+10000-01-01T00:00:00+00:00"},
        {make({-123456, 1, 1}, 0, 0, 0, 0, 0), "-123456-01-01T00:00:00+00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(dt::format_rfc3339(c.time), c.text);
}

// The separator may be T, t or a space, and UTC may be Z or z. Digits after the ninth decimal are
// dropped, so ".1234567891" reads as 123,456,789 ns. A leap second, 23:59:60, is stored as second
// 59, because the fields have no place for 60.
TEST(Rfc3339, ParsesStrictForms) {
    struct Case {
        const char* text;
        dt::DateTime time;
    };
    const Case cases[] = {
        {"2026-03-05T14:05:09+08:00", make({2026, 3, 5}, 14, 5, 9, 0, 8 * 3600)},
        {"2026-03-05t14:05:09Z", make({2026, 3, 5}, 14, 5, 9, 0, 0)},
        {"2026-03-05 14:05:09z", make({2026, 3, 5}, 14, 5, 9, 0, 0)},
        {"2026-03-05T14:05:09.5-05:30", make({2026, 3, 5}, 14, 5, 9, 500'000'000, -(5 * 3600 + 30 * 60))},
        {"2026-03-05T14:05:09.123456789+00:00", make({2026, 3, 5}, 14, 5, 9, 123'456'789, 0)},
        {"2026-03-05T14:05:09.1234567891+00:00", make({2026, 3, 5}, 14, 5, 9, 123'456'789, 0)},
        {"2016-12-31T23:59:60Z", make({2016, 12, 31}, 23, 59, 59, 0, 0)},
        {"2024-02-29T00:00:00-00:00", make({2024, 2, 29}, 0, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        const auto parsed = dt::parse_rfc3339(c.text);
        // Stops here on a failed parse, since the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.time) << c.text;
    }
}

// Each text departs from the accepted form in one way, so a failure points at the check that is
// missing. Full-width digits are there because they are digits to Unicode but not to this format.
TEST(Rfc3339, RejectsEverythingElse) {
    const char* cases[] = {
        "",
        "2026-03-05",
        "2026-03-05T14:05:09",         // no offset
        "2026-03-05T14:05+08:00",      // no seconds
        "2026-03-05T14:05:09+0800",    // offset without colon
        "2026-03-05T14:05:09+8:00",    // one-digit hour
        "2026-03-05T14:05:09.+08:00",  // empty fraction
        "2026-03-05T24:00:00Z",        // hour
        "2026-03-05T14:60:00Z",        // minute
        "2026-03-05T14:05:61Z",        // second
        "2023-02-29T00:00:00Z",        // not a date
        "2026-3-05T14:05:09Z",         // short month
        "26-03-05T14:05:09Z",          // short year
        "2026-03-05X14:05:09Z",        // separator
        "2026-03-05T14:05:09Z ",       // trailing space
        " 2026-03-05T14:05:09Z",       // leading space
        "2026-03-05T14:05:09+24:00",   // offset hour
        "2026-03-05T14:05:09+08:60",   // offset minute
        "２０２６-03-05T14:05:09Z",    // full-width digits
    };
    for (const char* text : cases) EXPECT_FALSE(dt::parse_rfc3339(text).has_value()) << text;
}

// Covers the no-fraction, nine-digit and six-digit forms: 40,000 ns prints as ".000040" and must
// come back as the same number. The offset has to survive too, not just the instant.
TEST(Rfc3339, PrintedTextParsesBack) {
    const dt::DateTime times[] = {
        make({2026, 3, 5}, 14, 5, 9, 0, 8 * 3600),
        make({1999, 12, 31}, 23, 59, 59, 999'999'999, -(9 * 3600 + 30 * 60)),
        make({2024, 2, 29}, 0, 0, 0, 40'000, 0),
    };
    for (const auto& time : times) {
        const auto parsed = dt::parse_rfc3339(dt::format_rfc3339(time));
        ASSERT_TRUE(parsed.has_value()) << dt::format_rfc3339(time);
        EXPECT_EQ(*parsed, time);
    }
}

TEST(DateText, ParsesOnlyStrictRealDates) {
    // Comparing the optional with a Date fails on an empty result, so no separate has_value check
    // is needed.
    EXPECT_EQ(dt::parse_date("2026-03-05"), (dt::Date{2026, 3, 5}));
    EXPECT_EQ(dt::parse_date("2024-02-29"), (dt::Date{2024, 2, 29}));
    EXPECT_EQ(dt::parse_date("0001-01-01"), (dt::Date{1, 1, 1}));
    // Field widths are fixed at 4, 2 and 2 digits, and nothing may stand before or after them,
    // neither a space nor a plus sign.
    const char* rejected[] = {"",           "2026-3-5",    "2026-03-5",   "2026-03-05 ",   " 2026-03-05",
                              "2023-02-29", "2026-13-01",  "2026-00-10",  "2026-01-00",    "2026/03/05",
                              "20260305",   "+2026-03-05", "2026-03-05x", "２０２６-03-05"};
    for (const char* text : rejected) EXPECT_FALSE(dt::parse_date(text).has_value()) << text;
    EXPECT_EQ(dt::format_date({2026, 3, 5}), "2026-03-05");
    EXPECT_EQ(dt::format_date({12345, 1, 9}), "+12345-01-09");
}

// The time has 7,654,321 ns, chosen to show that short fractions are cut: "%.3f" gives .007 where
// rounding would give .008. "%f" is the nine digits without a point, and "%e" pads the day with a
// space. "%j" is 064 because 31 + 28 + 5 = 64. An unknown code such as "%q" and a lone "%" at the
// end are copied as they stand.
TEST(Format, StrftimePatterns) {
    const dt::DateTime t = make({2026, 3, 5}, 9, 30, 15, 7'654'321, 8 * 3600);
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"%Y-%m-%d %H:%M:%S", "2026-03-05 09:30:15"},
        {"%Y%m%d-%H%M%S", "20260305-093015"},
        {"%Y-%m-%d %H:%M:%S%.3f", "2026-03-05 09:30:15.007"},
        {"%.6f|%.9f|%f|%.f", ".007654|.007654321|007654321|.007654321"},
        {"%m-%d %H:%M", "03-05 09:30"},
        {"%y %e %j", "26  5 064"},
        {"%a %A %b %B", "Thu Thursday Mar March"},
        {"%F %T %R", "2026-03-05 09:30:15 09:30"},
        {"%z %:z", "+0800 +08:00"},
        {"100%% %d", "100% 05"},
        {"%q %", "%q %"},
        {"日记 %Y年%m月", "日记 2026年03月"},
    };
    for (const auto& c : cases) EXPECT_EQ(dt::format(t, c.pattern), c.text) << c.pattern;

    // With no fraction to show, "%.f" prints nothing at all, not even the point.
    EXPECT_EQ(dt::format(make({2026, 3, 5}, 0, 0, 0, 0, 0), "%.f"), "");
    EXPECT_EQ(dt::format(make({2026, 3, 5}, 0, 0, 0, 0, -(3 * 3600 + 30 * 60)), "%z"), "-0330");
    // The two-digit year stays non-negative: -1 gives 99, not -1 or 01. Year -1 is a common year,
    // so its last day is number 365.
    EXPECT_EQ(dt::format(make({-1, 12, 31}, 0, 0, 0, 0, 0), "%Y %y %j"), "-0001 99 365");
    EXPECT_EQ(dt::format(make({10000, 1, 1}, 0, 0, 0, 0, 0), "%Y"), "+10000");
}

TEST(Clock, NowIsTheSystemClock) {
    const auto before = std::chrono::system_clock::now();
    const dt::Instant instant = dt::now();
    const auto after = std::chrono::system_clock::now();
    const auto as_nanos = [](std::chrono::system_clock::time_point p) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(p.time_since_epoch()).count();
    };
    // Present-day seconds times 10^9 come to about 1.8 × 10^18, which fits in a signed 64-bit
    // integer.
    const std::int64_t got = instant.seconds * 1'000'000'000 + instant.nanos;
    // The two clocks may tick with different granularity.
    EXPECT_GE(got, as_nanos(before) - 20'000'000);
    EXPECT_LE(got, as_nanos(after) + 20'000'000);
    // Checked by itself because a nanosecond part of a whole second or more would still give the
    // right sum above.
    EXPECT_LT(instant.nanos, 1'000'000'000u);
}

// Holds in whatever zone the test runs: converting back must return the same instant, nanoseconds
// included. The offset must be whole minutes, as RFC 3339 text has no room for seconds in it.
TEST(Clock, LocalTimeIsTheInstantAtItsOffset) {
    const dt::Instant instant{1772719509, 123'000'000};
    const dt::DateTime local = dt::to_local(instant);
    EXPECT_EQ(dt::to_instant(local), instant);
    EXPECT_EQ(local.offset_seconds % 60, 0);
}

// Run with TZ=Asia/Shanghai (see tests.cmake).
TEST(LocalTimeShanghai, OffsetIsEightHours) {
    const dt::DateTime local = dt::to_local({1772719509, 250'000'000});  // 2026-03-05T14:05:09.25Z
    EXPECT_EQ(local, make({2026, 3, 5}, 22, 5, 9, 250'000'000, 8 * 3600));
    EXPECT_EQ(dt::format_rfc3339(local), "2026-03-05T22:05:09.250+08:00");
    // Near midnight UTC the local date is already the next day.
    EXPECT_EQ(dt::to_local({1772755200 - 1, 0}).date, (dt::Date{2026, 3, 6}));
    // China keeps no daylight saving time, so the offset of the current moment can be a fixed
    // number.
    EXPECT_EQ(dt::now_local().offset_seconds, 8 * 3600);
}

// Run with TZ=America/New_York: the offset is the one in force at the instant.
TEST(LocalTimeNewYork, OffsetFollowsDaylightSaving) {
    // Both instants are 12:00 UTC, so the local hour alone shows the offset: 7 o'clock at -5 in
    // January, 8 o'clock at -4 in July.
    EXPECT_EQ(dt::to_local({1705320000, 0}), make({2024, 1, 15}, 7, 0, 0, 0, -5 * 3600));  // winter
    EXPECT_EQ(dt::to_local({1719835200, 0}), make({2024, 7, 1}, 8, 0, 0, 0, -4 * 3600));   // summer
}
