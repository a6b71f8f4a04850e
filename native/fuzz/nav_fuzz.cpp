// nav.txt: any text merges without a crash, and the sets written back read
// back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "storage/nav/nav_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    storage::NavState first;
    storage::merge_nav_text(first, text);
    storage::NavState second;
    storage::merge_nav_text(second, storage::serialize_nav(first));
    FUZZ_CHECK(second.collapsed == first.collapsed);
    FUZZ_CHECK(second.expanded == first.expanded);
    return 0;
}
