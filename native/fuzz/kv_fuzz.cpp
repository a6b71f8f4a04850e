// parse_kv and the settings reader on any text: no crash, and the settings
// read from it write out to a text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "storage/kv.h"
#include "storage/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const storage::KvMap map = storage::parse_kv(text);
    for (const auto& [key, raw] : map) {
        (void)storage::kv_get_u32(map, key);
        const std::string value = storage::unquote_value(raw);
        FUZZ_CHECK(storage::unquote_value(storage::quote_value(value)) == value);
    }
    const storage::Settings read = storage::settings_from_text(text, storage::Settings{});
    const storage::Settings again =
        storage::settings_from_text(storage::settings_to_text(read), storage::Settings{});
    FUZZ_CHECK(again == read);
    return 0;
}
