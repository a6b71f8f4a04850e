/*
 * Compares the write time of meta.txt with the one remembered at the last load, and rereads and
 * parses the file only when they differ or nothing is loaded.
 */
#include "storage/meta/meta_store.h"

#include "storage/text_file.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace storage::meta {

fs::path meta_file_path(const fs::path& root) { return root / "meta.txt"; }

void ensure_loaded(MetaCache& cache, const fs::path& meta_path) {
    // Taken before the read: if the file changes in between, the cache keeps the older time and
    // the next access reads again.
    const auto time = sys::write_time(meta_path);
    if (cache.state == CacheState::loaded_with_time && time && *time == cache.file_time) return;
    if (cache.state == CacheState::loaded_without_time && !time) return;
    cache.entries.clear();
    cache.file_unreadable = false;
    cache.held = {};
    const FileRead text = read_text_file(meta_path);
    if (text.ok()) {
        cache.entries = parse_meta(text.bytes);
    } else if (text.error == not_utf8_error() || sys::is_folder_following_links(meta_path)) {
        cache.file_unreadable = true;
    } else if (time || !text.missing()) {
        // There, but not read: nothing is known of its entries yet.
        cache.state = CacheState::not_loaded;
        cache.held = text.error;
        return;
    }
    cache.state = time ? CacheState::loaded_with_time : CacheState::loaded_without_time;
    cache.file_time = time ? *time : 0;
}

void reset_cache(MetaStore& store) {
    // Takes the lock itself, so the caller must not hold it: std::mutex is not recursive.
    std::lock_guard lock(store.mutex);
    store.cache = MetaCache{};
}

}  // namespace storage::meta
