#pragma once
// The key = value text of the program's small files (settings, metadata,
// tree state): a line reader into a map of raw values, lookups that decode
// quotes and escapes, and writers that append one line each. Pure.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/datetime.h"

namespace storage {

// Key to raw (undecoded, trimmed) value; a later line of a key wins.
using KvMap = std::map<std::string, std::string, std::less<>>;

[[nodiscard]] KvMap parse_kv(std::string_view text);

// The value decoded by `unquote_value`; none when the key is absent.
[[nodiscard]] std::optional<std::string> kv_get(const KvMap& map, std::string_view key);
[[nodiscard]] std::string kv_get_or_empty(const KvMap& map, std::string_view key);
// An unsigned decimal: one optional '+', digits only, at most 4294967295.
[[nodiscard]] std::optional<std::uint32_t> kv_get_u32(const KvMap& map, std::string_view key);

// Decodes a "double-quoted" value with its escapes, or a 'single-quoted'
// one verbatim; anything else comes back trimmed.
[[nodiscard]] std::string unquote_value(std::string_view text);
// The text between double quotes, escaped so that `unquote_value` gives it back.
[[nodiscard]] std::string quote_value(std::string_view text);

// Each appends "key = value" and LF; the value is written as given.
void write_kv(std::string& out, std::string_view key, std::string_view value);
void write_kv_u32(std::string& out, std::string_view key, std::uint32_t value);
// The time in RFC 3339 form, quoted; nothing at all when there is none.
void write_kv_time(std::string& out, std::string_view key,
                   const std::optional<base::datetime::DateTime>& time);

}  // namespace storage
