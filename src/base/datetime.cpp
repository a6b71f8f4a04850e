/*
 * Converts between calendar dates, seconds since 1970, Windows file times and text. Day numbers
 * are the hub: days_from_civil and civil_from_days map a date to a signed day count and back, and
 * to_instant and at_offset add the time of day and the UTC offset. Counts before 1970 are
 * negative, so the splits into days and eras round down instead of toward zero. The parsers check
 * their fields, while the arithmetic and the formatters take them as given.
 */
#include "base/datetime.h"

#include <array>

namespace base::datetime {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Seconds from 1601-01-01 to 1970-01-01, both UTC.
constexpr std::int64_t kFileTimeEpochOffset = 11644473600;
constexpr std::uint64_t kTicksPerSecond = 10'000'000;

// Indexed by the result of weekday, so Sunday must stay first.
constexpr std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};

// Division rounded down, for a nonzero b. C++ rounds toward zero: -1 / 86400 is 0, but the second
// before 1970 belongs to day -1, so q drops by one when the signs differ and a remainder is left.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool is_leap_year(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The width counts digits only and never cuts: -5 at width 2 gives "-05", and 123 at width 2 stays
// "123".
void append_padded(std::string& out, std::int64_t value, int width, char pad = '0') {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out.push_back('-');
    for (int i = static_cast<int>(digits.size()); i < width; ++i) out.push_back(pad);
    out += digits;
}

// Four digits for the years 0 to 9999; otherwise the sign and at least four
// digits, five characters in all.
void append_year(std::string& out, std::int32_t year) {
    if (year >= 0 && year <= 9999) {
        append_padded(out, year, 4);
        return;
    }
    out.push_back(year < 0 ? '-' : '+');
    // Widened before the negation, because the lowest 32-bit value has no positive counterpart.
    append_padded(out, year < 0 ? -static_cast<std::int64_t>(year) : year, 4);
}

// ".mmm", ".uuuuuu" or ".nnnnnnnnn", whichever is the shortest exact form;
// nothing for a whole second.
void append_auto_fraction(std::string& out, std::uint32_t nanos) {
    if (nanos == 0) return;
    out.push_back('.');
    // Tried from coarse to fine: 250'000'000 gives ".250", 1'500'000 gives ".001500" and 1'500
    // gives ".000001500".
    if (nanos % 1'000'000 == 0) {
        append_padded(out, nanos / 1'000'000, 3);
    } else if (nanos % 1'000 == 0) {
        append_padded(out, nanos / 1'000, 6);
    } else {
        append_padded(out, nanos, 9);
    }
}

// The sign is written apart from the magnitude, so hours and minutes divide as positive numbers:
// -19800 gives "-05:30", or "-0530" without the colon. Seconds within the offset are not shown.
void append_offset(std::string& out, std::int32_t offset_seconds, bool colon) {
    const std::int32_t magnitude = offset_seconds < 0 ? -offset_seconds : offset_seconds;
    out.push_back(offset_seconds < 0 ? '-' : '+');
    append_padded(out, magnitude / 3600, 2);
    if (colon) out.push_back(':');
    append_padded(out, (magnitude / 60) % 60, 2);
}

// A cursor over text that reads fixed-width ASCII digit fields.
struct Reader {
    std::string_view text;
    // Never passes text.size(), which keeps the subtraction in digits from wrapping.
    std::size_t pos = 0;

    bool at_end() const { return pos == text.size(); }
    // Reads exactly `count` digits. On failure neither the cursor nor `value` changes.
    bool digits(int count, std::int32_t& value) {
        if (text.size() - pos < static_cast<std::size_t>(count)) return false;
        std::int32_t v = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text[pos + i];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        pos += count;
        value = v;
        return true;
    }
    bool literal(char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool one_of(std::string_view set) {
        if (pos < text.size() && set.find(text[pos]) != std::string_view::npos) {
            ++pos;
            return true;
        }
        return false;
    }
};

// May leave the cursor partway through the date on failure, so a caller has to give up then rather
// than try another form.
std::optional<Date> read_date(Reader& in) {
    Date date;
    if (!in.digits(4, date.year) || !in.literal('-') || !in.digits(2, date.month) || !in.literal('-') ||
        !in.digits(2, date.day)) {
        return std::nullopt;
    }
    // Refuses dates that have the right shape but do not exist, such as 2023-02-29.
    if (!is_valid_date(date)) return std::nullopt;
    return date;
}

std::int32_t day_of_year(Date date) {
    // The added 1 makes January 1 day 1; 2024-03-01 is day 61.
    return static_cast<std::int32_t>(days_from_civil(date) - days_from_civil(Date{date.year, 1, 1}) + 1);
}

}  // namespace

// Howard Hinnant's days_from_civil / civil_from_days, with 400-year eras.
std::int64_t days_from_civil(Date date) {
    const std::int64_t y = static_cast<std::int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t m = date.month;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Runs the same steps backwards. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp
// 10, which is January 1; as January belongs to the March year before, y gets one more and becomes
// 1970.
Date civil_from_days(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365; the last term keeps the final day of an era
    // in year 399 instead of a year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return Date{static_cast<std::int32_t>(y), static_cast<std::int32_t>(m), static_cast<std::int32_t>(d)};
}

Date add_days(Date date, std::int64_t days) { return civil_from_days(days_from_civil(date) + days); }

std::int32_t days_in_month(std::int32_t year, std::int32_t month) {
    static constexpr std::array<std::int32_t, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero for a month that does not exist, which also guards the table index below.
    if (month < 1 || month > 12) return 0;
    if (month == 2 && is_leap_year(year)) return 29;
    return kDays[static_cast<std::size_t>(month - 1)];
}

bool is_valid_date(Date date) {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= days_in_month(date.year, date.month);
}

std::int32_t weekday(Date date) {
    // 1970-01-01 was a Thursday.
    const std::int64_t w = (days_from_civil(date) + 4) % 7;
    // The remainder is negative for early dates: day -5 gives -1, which becomes 6, a Saturday.
    return static_cast<std::int32_t>(w < 0 ? w + 7 : w);
}

Instant to_instant(const DateTime& time) {
    const std::int64_t local =
        days_from_civil(time.date) * kSecondsPerDay + time.hour * 3600LL + time.minute * 60LL + time.second;
    // The offset is local minus UTC, so it is subtracted: 08:00 at +08:00 on 1970-01-01 is instant
    // 0.
    return Instant{local - time.offset_seconds, time.nanos};
}

DateTime at_offset(Instant instant, std::int32_t offset_seconds) {
    const std::int64_t local = instant.seconds + offset_seconds;
    // Rounding down keeps `rest` within 0 to 86399. Instant 0 at offset -3600 gives day -1 and
    // rest 82800, which is 23:00 on 1969-12-31.
    const std::int64_t days = floor_div(local, kSecondsPerDay);
    const std::int64_t rest = local - days * kSecondsPerDay;
    DateTime out;
    out.date = civil_from_days(days);
    out.hour = static_cast<std::int32_t>(rest / 3600);
    out.minute = static_cast<std::int32_t>((rest / 60) % 60);
    out.second = static_cast<std::int32_t>(rest % 60);
    out.nanos = instant.nanos;
    out.offset_seconds = offset_seconds;
    return out;
}

bool in_range(Instant instant) {
    // Compared in seconds: the calendar of a far-off day would not fit a year field.
    static const std::int64_t first = days_from_civil(Date{kMinYear, 1, 1}) * kSecondsPerDay;
    // The end is exclusive, the first second after kMaxYear, so all of that last year passes. Both
    // bounds are in UTC and computed once.
    static const std::int64_t end = days_from_civil(Date{kMaxYear + 1, 1, 1}) * kSecondsPerDay;
    return instant.seconds >= first && instant.seconds < end;
}

Instant from_file_time(std::uint64_t ticks) {
    // Divided while still unsigned and shifted afterwards, so times before 1970 get negative
    // seconds but nanoseconds that still count forward.
    const auto seconds = static_cast<std::int64_t>(ticks / kTicksPerSecond) - kFileTimeEpochOffset;
    const auto nanos = static_cast<std::uint32_t>((ticks % kTicksPerSecond) * 100);
    return Instant{seconds, nanos};
}

std::uint64_t to_file_time(Instant instant) {
    const std::int64_t seconds = instant.seconds + kFileTimeEpochOffset;
    if (seconds < 0) return 0;
    // One second below the limit, so that adding the fraction's ticks cannot overflow. Later
    // instants give the largest tick count.
    constexpr auto kMaxSeconds = static_cast<std::int64_t>(UINT64_MAX / kTicksPerSecond) - 1;
    if (seconds > kMaxSeconds) return UINT64_MAX;
    // A tick is 100 ns, so the last two digits of the nanoseconds are lost.
    return static_cast<std::uint64_t>(seconds) * kTicksPerSecond + instant.nanos / 100;
}

// parse_rfc3339 reads the result back only for the years 0 to 9999, since it takes no sign before
// the year.
std::string format_rfc3339(const DateTime& time) {
    std::string out;
    append_year(out, time.date.year);
    out.push_back('-');
    append_padded(out, time.date.month, 2);
    out.push_back('-');
    append_padded(out, time.date.day, 2);
    out.push_back('T');
    append_padded(out, time.hour, 2);
    out.push_back(':');
    append_padded(out, time.minute, 2);
    out.push_back(':');
    append_padded(out, time.second, 2);
    append_auto_fraction(out, time.nanos);
    append_offset(out, time.offset_seconds, true);
    return out;
}

std::optional<DateTime> parse_rfc3339(std::string_view text) {
    Reader in{text};
    DateTime out;
    const auto date = read_date(in);
    if (!date) return std::nullopt;
    out.date = *date;
    if (!in.one_of("Tt ")) return std::nullopt;
    if (!in.digits(2, out.hour) || !in.literal(':') || !in.digits(2, out.minute) || !in.literal(':') ||
        !in.digits(2, out.second)) {
        return std::nullopt;
    }
    // Second 60 is let through here, after any minute, and folded into 59 next.
    if (out.hour > 23 || out.minute > 59 || out.second > 60) return std::nullopt;
    // A leap second reads as the last second of its minute, so it names the
    // same instant as ":59" and keeps the record's ranges.
    if (out.second == 60) out.second = 59;
    if (in.literal('.')) {
        std::uint32_t nanos = 0;
        int count = 0;
        while (!in.at_end() && text[in.pos] >= '0' && text[in.pos] <= '9') {
            // Digits beyond nanoseconds are read and dropped.
            if (count < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(text[in.pos] - '0');
            ++count;
            ++in.pos;
        }
        // A dot needs at least one digit after it.
        if (count == 0) return std::nullopt;
        // Scales a short fraction up to nanoseconds: ".5" reads as 5 and is multiplied by ten
        // eight times, giving 500'000'000.
        for (int i = count; i < 9; ++i) nanos *= 10;
        out.nanos = nanos;
    }
    if (in.one_of("Zz")) {
        out.offset_seconds = 0;
    } else {
        // The sign is looked at first, because one_of moves past it without telling which
        // character matched.
        const bool negative = in.pos < text.size() && text[in.pos] == '-';
        if (!in.one_of("+-")) return std::nullopt;
        std::int32_t hours = 0;
        std::int32_t minutes = 0;
        if (!in.digits(2, hours) || !in.literal(':') || !in.digits(2, minutes)) return std::nullopt;
        if (hours > 23 || minutes > 59) return std::nullopt;
        // The sign covers hours and minutes together: "-05:30" is -19800, not -5 hours plus 30
        // minutes.
        out.offset_seconds = (hours * 3600 + minutes * 60) * (negative ? -1 : 1);
    }
    // Text left after the offset makes the whole value invalid.
    if (!in.at_end()) return std::nullopt;
    return out;
}

std::optional<Date> parse_date(std::string_view text) {
    Reader in{text};
    auto date = read_date(in);
    if (!date || !in.at_end()) return std::nullopt;
    return date;
}

std::string format_date(Date date) {
    std::string out;
    append_year(out, date.year);
    out.push_back('-');
    append_padded(out, date.month, 2);
    out.push_back('-');
    append_padded(out, date.day, 2);
    return out;
}

// Copies plain text and expands each '%' conversion in place. `used` is the number of pattern
// characters taken after the '%'; zero marks an unknown conversion.
std::string format(const DateTime& time, std::string_view pattern) {
    std::string out;
    const Date& date = time.date;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A '%' that ends the pattern is plain text; past this test the directive has at least one
        // character.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out.push_back(pattern[i]);
            continue;
        }
        std::string_view directive = pattern.substr(i + 1);
        std::size_t used = 1;
        // A month outside 1 to 12 is named as January, so the name table is never indexed out of
        // bounds.
        const std::int32_t month_index = (date.month >= 1 && date.month <= 12) ? date.month - 1 : 0;
        switch (directive[0]) {
            case 'Y':
                append_year(out, date.year);
                break;
            case 'y':
                // Keeps the result within 0 to 99 for negative years too: -5 gives 95.
                append_padded(out, ((date.year % 100) + 100) % 100, 2);
                break;
            case 'm':
                append_padded(out, date.month, 2);
                break;
            case 'd':
                append_padded(out, date.day, 2);
                break;
            case 'e':
                append_padded(out, date.day, 2, ' ');
                break;
            case 'H':
                append_padded(out, time.hour, 2);
                break;
            case 'M':
                append_padded(out, time.minute, 2);
                break;
            case 'S':
                append_padded(out, time.second, 2);
                break;
            case 'j':
                append_padded(out, day_of_year(date), 3);
                break;
            case 'a':
                out.append(kWeekdayNames[static_cast<std::size_t>(weekday(date))], 3);
                break;
            case 'A':
                out += kWeekdayNames[static_cast<std::size_t>(weekday(date))];
                break;
            case 'b':
                out.append(kMonthNames[static_cast<std::size_t>(month_index)], 3);
                break;
            case 'B':
                out += kMonthNames[static_cast<std::size_t>(month_index)];
                break;
            case 'F':
                // The inner patterns hold no combined conversion, so the recursion is one level
                // deep.
                out += format(time, "%Y-%m-%d");
                break;
            case 'T':
                out += format(time, "%H:%M:%S");
                break;
            case 'R':
                out += format(time, "%H:%M");
                break;
            case 'z':
                append_offset(out, time.offset_seconds, false);
                break;
            case 'f':
                append_padded(out, time.nanos, 9);
                break;
            case '%':
                out.push_back('%');
                break;
            case ':':
                // substr shortens itself at the end of the pattern, so a final "%:" just fails to
                // match.
                if (directive.substr(0, 2) == ":z") {
                    append_offset(out, time.offset_seconds, true);
                    used = 2;
                } else {
                    used = 0;
                }
                break;
            case '.':
                if (directive.substr(0, 3) == ".3f") {
                    out.push_back('.');
                    // Fractions are cut, not rounded: 999'999'999 gives ".999", so the seconds
                    // never need a carry.
                    append_padded(out, time.nanos / 1'000'000, 3);
                    used = 3;
                } else if (directive.substr(0, 3) == ".6f") {
                    out.push_back('.');
                    append_padded(out, time.nanos / 1'000, 6);
                    used = 3;
                } else if (directive.substr(0, 3) == ".9f") {
                    out.push_back('.');
                    append_padded(out, time.nanos, 9);
                    used = 3;
                } else if (directive.substr(0, 2) == ".f") {
                    append_auto_fraction(out, time.nanos);
                    used = 2;
                } else {
                    used = 0;
                }
                break;
            default:
                used = 0;
                break;
        }
        if (used == 0) {
            // Not a known conversion: keep the '%' as text.
            out.push_back('%');
            // Only the '%' is consumed. The characters after it are scanned again as usual, so
            // "%Q" comes out unchanged and "%:%Y" still expands the year.
            continue;
        }
        // Lands on the conversion's last character; the loop's own increment then steps past it.
        i += used;
    }
    return out;
}

}  // namespace base::datetime
