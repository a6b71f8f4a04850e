/*
 * Serves and changes the metadata entries, which are cached in memory under a mutex and stored
 * together in meta.txt. Lookups load the cache if needed and hand out copies. Changes go through
 * `meta_update`, which edits the cache under the lock and, if something changed, has `write_meta`
 * write the whole file. Documents and memos share one entry type but use different fields, so each
 * side's setter leaves the other's alone. While the cache's `held` error is set, nothing is
 * changed or written.
 */
#include "storage/meta/meta.h"

#include <algorithm>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/atomic_write.h"
#include "storage/paths.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace storage::meta {

namespace {

base::Error write_error(const fs::path& meta_path, const std::error_code& cause) {
    return base::make_error(i18n::i18n_format(i18n::pick("Failed to write file: {}", "写入文件失败：{}"),
                                              {base::utf8::quoted_path(meta_path)}),
                            cause);
}

// A free name beside meta.txt for a file that could not be read:
// meta.unreadable.txt, then meta.unreadable-2.txt …
base::Status move_unreadable_aside(const fs::path& meta_path) {
    const fs::path folder = meta_path.parent_path();
    std::error_code last;
    // The bound makes the search end even in a folder full of such files.
    for (unsigned n = 1; n <= 10000; ++n) {
        const fs::path aside = folder / (n == 1 ? std::string("meta.unreadable.txt")
                                                : "meta.unreadable-" + std::to_string(n) + ".txt");
        if (sys::exists(aside)) continue;
        last = sys::rename_no_replace(meta_path, aside);
        if (!last) return {};
        // A name that now exists was taken between the test and the rename, so the next number is
        // worth a try. With other failures another name would not help.
        if (sys::exists(aside)) continue;  // taken meanwhile
        break;
    }
    // `last` is still empty when every name was found taken before a rename was tried; the error
    // then needs a cause of its own.
    return write_error(meta_path, last ? last : std::make_error_code(std::errc::file_exists));
}

// Returns a copy because the lock ends here: a reference into the cache could be changed or
// invalidated by another thread.
std::optional<MetaEntry> lookup(const Storage& storage, std::string_view key) {
    std::lock_guard lock(storage.meta->mutex);
    ensure_loaded(storage.meta->cache, meta_file_path(storage.root));
    const auto it = storage.meta->cache.entries.find(key);
    if (it == storage.meta->cache.entries.end()) return std::nullopt;
    return it->second;
}

}  // namespace

std::string meta_key(const fs::path& root, const fs::path& file) {
    const auto below = strip_prefix(root, file);
    std::string key = base::utf8::from_path(below ? *below : file);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

std::string serialize_meta(const Storage& storage) {
    std::lock_guard lock(storage.meta->mutex);
    ensure_loaded(storage.meta->cache, meta_file_path(storage.root));
    return serialize_entries(storage.meta->cache.entries);
}

// The lock covers taking the text, not the file work, so lookups need not wait for the disk.
base::Status write_meta(const Storage& storage) {
    const fs::path path = meta_file_path(storage.root);
    std::string text;
    bool unreadable = false;
    {
        std::lock_guard lock(storage.meta->mutex);
        ensure_loaded(storage.meta->cache, path);
        if (storage.meta->cache.held) return write_error(path, storage.meta->cache.held);
        text = serialize_entries(storage.meta->cache.entries);
        unreadable = storage.meta->cache.file_unreadable;
    }
    if (unreadable) {
        // Never write over a file whose content could not be read.
        if (auto moved = move_unreadable_aside(path); !moved) return moved;
        // The old file is out of the way, so the flag is cleared before the write: should that
        // fail, the next attempt does not start from a stale flag.
        std::lock_guard lock(storage.meta->mutex);
        storage.meta->cache.file_unreadable = false;
        storage.meta->cache.state = CacheState::loaded_without_time;
    }
    auto written = write_file_atomic(path, text);
    // The cache is reset only after a successful write; on failure it still holds the changes,
    // which have not reached the disk.
    if (written) reset_cache(*storage.meta);
    return written;
}

// `change` runs with the lock held, so it must work on the entries passed in and not call the
// functions here that lock again. It must return true if it altered something, since false skips
// the write.
base::Status meta_update(const Storage& storage, const std::function<bool(MetaEntries&)>& change) {
    bool changed = false;
    {
        std::lock_guard lock(storage.meta->mutex);
        const fs::path path = meta_file_path(storage.root);
        ensure_loaded(storage.meta->cache, path);
        // Changed entries of a file that was never read would replace it whole.
        if (storage.meta->cache.held) return write_error(path, storage.meta->cache.held);
        changed = change(storage.meta->cache.entries);
    }
    // The lock is released by now, as `write_meta` takes it again.
    if (!changed) return {};
    return write_meta(storage);
}

base::Status update_entry(const Storage& storage, const fs::path& file,
                          const std::function<void(MetaEntry&)>& change) {
    const std::string key = meta_key(storage.root, file);
    return meta_update(storage, [&](MetaEntries& entries) {
        const auto it = entries.find(key);
        MetaEntry entry = it != entries.end() ? it->second : MetaEntry{};
        change(entry);
        if (it != entries.end()) {
            if (entry == it->second) return false;
            it->second = std::move(entry);
            return true;
        }
        // An entry without fields is never written: leave none behind in the cache.
        if (!entry.has_fields()) return false;
        entries.emplace(key, std::move(entry));
        return true;
    });
}

std::optional<MetaEntry> meta_get(const Storage& storage, std::string_view key) {
    return lookup(storage, key);
}

// Does not load the cache, so it tells the state left by earlier calls.
bool meta_was_held(const Storage& storage) {
    std::lock_guard lock(storage.meta->mutex);
    return static_cast<bool>(storage.meta->cache.held);
}

// Carries over the document fields and leaves out `last_viewed`. A missing modification time is
// filled from the file in the result only; the cache is not changed.
std::optional<MetaEntry> doc_meta(const Storage& storage, const fs::path& file) {
    auto entry = lookup(storage, meta_key(storage.root, file));
    if (!entry) return std::nullopt;
    MetaEntry out;
    out.scroll_line = entry->scroll_line;
    out.modified = entry->modified ? entry->modified : file_time_local(file);
    out.closed = entry->closed;
    return out;
}

// Without an entry the result has just the file's time, with no scroll line and no closing time.
MetaEntry doc_meta_or_default(const Storage& storage, const fs::path& file) {
    if (auto entry = doc_meta(storage, file)) return *entry;
    MetaEntry out;
    out.modified = file_time_local(file);
    return out;
}

std::optional<MemoMeta> memo_meta(const Storage& storage, const fs::path& file) {
    const auto entry = lookup(storage, meta_key(storage.root, file));
    if (!entry) return std::nullopt;
    return MemoMeta{entry->scroll_line, entry->last_viewed ? *entry->last_viewed : file_time_local(file)};
}

// Replaces all three fields, so passing none clears the stored value; `last_viewed` is kept. It
// reports a change even for equal values, so unlike `update_entry` it writes the file on each call
// that gets this far.
base::Status meta_put(const Storage& storage, const fs::path& file, std::optional<std::uint32_t> scroll_line,
                      std::optional<DateTime> modified, std::optional<DateTime> closed) {
    const std::string key = meta_key(storage.root, file);
    return meta_update(storage, [&](MetaEntries& entries) {
        MetaEntry& entry = entries[key];
        entry.scroll_line = scroll_line;
        entry.modified = modified;
        entry.closed = closed;
        return true;
    });
}

// The memo counterpart of `meta_put`: `modified` and `closed` of an existing entry are kept.
base::Status memo_meta_put(const Storage& storage, const fs::path& file,
                           std::optional<std::uint32_t> scroll_line, std::optional<DateTime> last_viewed) {
    const std::string key = meta_key(storage.root, file);
    return meta_update(storage, [&](MetaEntries& entries) {
        MetaEntry& entry = entries[key];
        entry.scroll_line = scroll_line;
        entry.last_viewed = last_viewed;
        return true;
    });
}

// Without an entry nothing is erased and meta.txt is not written. A failed write is not reported.
void meta_forget(const Storage& storage, const fs::path& file) {
    const std::string key = meta_key(storage.root, file);
    (void)meta_update(storage, [&](MetaEntries& entries) { return entries.erase(key) > 0; });
}

void meta_rename_key(const Storage& storage, const fs::path& old_file, const fs::path& new_file) {
    const std::string from = meta_key(storage.root, old_file);
    const std::string to = meta_key(storage.root, new_file);
    (void)meta_update(storage, [&](MetaEntries& entries) { return move_entry(entries, from, to); });
}

// `listed` says where the files are at the time of the call, because the listing needs a folder
// that exists; both keys are then built from the path below it. Moving x from folder a to folder b
// as y turns a/x/n.txt into b/y/n.txt.
void meta_rekey_moved_topic(const Storage& storage, const fs::path& old_folder, const fs::path& new_folder,
                            const std::string& old_name, const std::string& new_name, SubtreeAt listed) {
    const fs::path old_sub = old_folder / base::utf8::to_path(old_name);
    const fs::path new_sub = new_folder / base::utf8::to_path(new_name);
    const fs::path& listed_sub = listed == SubtreeAt::old_place ? old_sub : new_sub;
    std::vector<fs::path> files;
    list_txt_files(listed_sub, files);
    std::vector<std::pair<std::string, std::string>> moves;
    // The topic's own file lies beside its subfolder, so the listing does not find it: a/x.txt
    // becomes b/y.txt.
    moves.emplace_back(meta_key(storage.root, old_folder / base::utf8::to_path(old_name + ".txt")),
                       meta_key(storage.root, new_folder / base::utf8::to_path(new_name + ".txt")));
    for (const fs::path& file : files) {
        if (const auto rest = strip_prefix(listed_sub, file)) {
            moves.emplace_back(meta_key(storage.root, old_sub / *rest),
                               meta_key(storage.root, new_sub / *rest));
        }
    }
    (void)meta_update(storage, [&](MetaEntries& entries) {
        bool moved = false;
        // `move_entry` stands before the `||` on purpose: the other way round, the first success
        // would skip the remaining moves. One update for all moves means one write of meta.txt.
        for (const auto& [from, to] : moves) moved = move_entry(entries, from, to) || moved;
        return moved;
    });
}

// Gives the current time when the file's own cannot be read, so callers always have a time to show
// or sort by.
DateTime file_time_local(const fs::path& file) {
    if (const auto ticks = sys::write_time(file)) {
        return base::datetime::to_local(base::datetime::from_file_time(*ticks));
    }
    return base::datetime::now_local();
}

}  // namespace storage::meta
