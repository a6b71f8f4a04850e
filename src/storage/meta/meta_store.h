#pragma once
// The in-memory copy of meta.txt behind the program's only lock.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/datetime.h"

namespace storage::meta {

struct MetaEntry {
    std::optional<std::uint32_t> scroll_line;
    std::optional<base::datetime::DateTime> modified;
    std::optional<base::datetime::DateTime> closed;
    std::optional<base::datetime::DateTime> last_viewed;

    [[nodiscard]] bool has_fields() const { return scroll_line || modified || closed || last_viewed; }
    bool operator==(const MetaEntry&) const = default;
};

// Ordered by key bytes, the order of meta.txt.
using MetaEntries = std::map<std::string, MetaEntry, std::less<>>;

enum class CacheState : std::uint8_t { not_loaded, loaded_without_time, loaded_with_time };

struct MetaCache {
    CacheState state = CacheState::not_loaded;
    std::uint64_t file_time = 0;  // of meta.txt, when loaded with a time
    MetaEntries entries;
    // meta.txt was read but is not UTF-8 text, or a folder stands in its
    // place: it is moved aside before the next write instead of being
    // overwritten.
    bool file_unreadable = false;
    // Why meta.txt, which is there, could not be opened or read just now
    // (another program holds it, a passing fault): the cache stays not
    // loaded, so the next access tries again, and no write may replace the
    // file before it was read once.
    std::error_code held;
};

// One per opened storage folder, shared by every handle on it.
struct MetaStore {
    std::mutex mutex;
    MetaCache cache;
};

// root/meta.txt
[[nodiscard]] std::filesystem::path meta_file_path(const std::filesystem::path& root);

// Brings the cache up to date with the file; call with the lock held.
void ensure_loaded(MetaCache& cache, const std::filesystem::path& meta_path);

// Empties the cache so that the next access reads meta.txt again.
void reset_cache(MetaStore& store);

// An RFC 3339 time in the local time zone; none when it does not read.
[[nodiscard]] std::optional<base::datetime::DateTime> parse_meta_time(std::string_view value);
// Moves the entry of one key to another, replacing what is there; whether
// anything moved.
bool move_entry(MetaEntries& entries, const std::string& from, const std::string& to);

// The text of meta.txt and its parser (pure).
[[nodiscard]] std::string serialize_entries(const MetaEntries& entries);
[[nodiscard]] MetaEntries parse_meta(std::string_view text);

}  // namespace storage::meta
