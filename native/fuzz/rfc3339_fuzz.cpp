// The RFC 3339 parser on any text: what it accepts is a real date and time,
// and writes out to a text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/datetime.h"
#include "check.h"

namespace dt = base::datetime;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)dt::parse_date(text);
    const auto parsed = dt::parse_rfc3339(text);
    if (!parsed) return 0;
    FUZZ_CHECK(dt::is_valid_date(parsed->date));
    FUZZ_CHECK(parsed->hour >= 0 && parsed->hour <= 23 && parsed->minute >= 0 && parsed->minute <= 59);
    FUZZ_CHECK(parsed->second >= 0 && parsed->second <= 59 && parsed->nanos <= 999'999'999u);
    const auto again = dt::parse_rfc3339(dt::format_rfc3339(*parsed));
    FUZZ_CHECK(again && *again == *parsed);
    const dt::Instant instant = dt::to_instant(*parsed);
    if (dt::in_range(instant))
        FUZZ_CHECK(dt::to_instant(dt::at_offset(instant, parsed->offset_seconds)) == instant);
    return 0;
}
