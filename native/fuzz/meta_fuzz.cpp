// meta.txt: load, write, load again gives the same entries.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "storage/meta/meta_store.h"

// Compares the entries of two parses and not the text, so serialize_entries may write another text
// than the input without failing the check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto first = storage::meta::parse_meta(text);
    const auto second = storage::meta::parse_meta(storage::meta::serialize_entries(first));
    FUZZ_CHECK(second == first);
    return 0;
}
