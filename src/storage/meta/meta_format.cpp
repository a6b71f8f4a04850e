// The text of meta.txt: its parser and writer, apart from the file and
// the cache, so that nothing here reaches the file system.
#include <algorithm>

#include "base/utf8.h"
#include "storage/kv.h"
#include "storage/meta/meta_store.h"

namespace storage::meta {

namespace {

// Runs at each section header and once more at the end of the text. It leaves `current` unset even
// when nothing was stored, so fields that follow a header with an empty key cannot land in the
// section before it.
void store(MetaEntries& entries, std::optional<std::pair<std::string, MetaEntry>>& current) {
    // A section without fields is dropped and removes nothing stored before.
    // meta.txt is written in key order, so the end is the usual place.
    if (current && current->second.has_fields()) {
        // A repeated key replaces the whole entry instead of merging: if [a] sets modified and a
        // later [a] sets only closed, the result has closed and no modified.
        entries.insert_or_assign(entries.end(), std::move(current->first), current->second);
    }
    current.reset();
}

// `eq` is the position of the first '=' in `line`. An unknown name returns before the line is
// parsed and leaves the entry as it was.
void read_field(MetaEntry& entry, std::string_view line, std::size_t eq) {
    const std::string_view name = base::utf8::trim(line.substr(0, eq));
    std::optional<base::datetime::DateTime>* time = nullptr;
    if (name == "modified") {
        time = &entry.modified;
    } else if (name == "closed") {
        time = &entry.closed;
    } else if (name == "last_viewed") {
        time = &entry.last_viewed;
    } else if (name != "scroll_line") {
        return;
    }
    const auto kv = parse_kv(line);
    // A time that does not parse unsets the field, even when an earlier line of the same section
    // had set it.
    if (time) {
        *time = parse_meta_time(kv_get_or_empty(kv, name));
    } else {
        entry.scroll_line = kv_get_u32(kv, name);
    }
}

}  // namespace

std::optional<base::datetime::DateTime> parse_meta_time(std::string_view value) {
    const auto parsed = base::datetime::parse_rfc3339(value);
    if (!parsed) return std::nullopt;
    // Going through the instant applies the offset in the text: 10:00 at +00:00 becomes 18:00 on a
    // machine at +08:00.
    return base::datetime::to_local(base::datetime::to_instant(*parsed));
}

bool move_entry(MetaEntries& entries, const std::string& from, const std::string& to) {
    // Without this test an unchanged key would be reported as moved, and a caller that writes on
    // true would write for nothing.
    if (from == to) return false;
    auto it = entries.find(from);
    if (it == entries.end()) return false;
    // Taken out before the erase, which destroys the node that `it` points to.
    MetaEntry entry = std::move(it->second);
    entries.erase(it);
    entries.insert_or_assign(to, std::move(entry));
    return true;
}

MetaEntries parse_meta(std::string_view text) {
    MetaEntries entries;
    std::optional<std::pair<std::string, MetaEntry>> current;
    std::size_t start = 0;
    // The last line sets `start` to size + 1, which ends the loop. A text ending in a newline
    // gives one more, empty line, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r' && end < text.size()) line.remove_suffix(1);
        line = base::utf8::trim(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            store(entries, current);
            std::string key = unquote_value(base::utf8::trim(line.substr(1, line.size() - 2)));
            // Done after unquoting, so it changes the key itself and not its quoted form.
            std::replace(key.begin(), key.end(), '\\', '/');
            if (!key.empty()) current.emplace(std::move(key), MetaEntry{});
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !current) continue;
        read_field(current->second, line, eq);
    }
    // The last section has no header after it that would store it.
    store(entries, current);
    return entries;
}

std::string serialize_entries(const MetaEntries& entries) {
    std::string out;
    // Stands before the first header, where parse_meta has no current section and so skips it.
    write_kv_u32(out, "schema", 2);
    for (const auto& [key, entry] : entries) {
        if (!entry.has_fields()) continue;
        out += "\n[";
        out += quote_value(key);
        out += "]\n";
        write_kv_time(out, "modified", entry.modified);
        write_kv_time(out, "closed", entry.closed);
        write_kv_time(out, "last_viewed", entry.last_viewed);
        if (entry.scroll_line) write_kv_u32(out, "scroll_line", *entry.scroll_line);
    }
    return out;
}

}  // namespace storage::meta
