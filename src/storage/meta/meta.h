#pragma once
// Reading and writing per-document metadata through a storage handle.
// Every write follows one protocol: change the entries under the lock,
// release it, build the text, write meta.txt without the lock, and after a
// successful write empty the cache; after a failed write the cache keeps
// the change.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "base/error.h"
#include "storage/meta/meta_store.h"
#include "storage/storage.h"

namespace storage::meta {

using base::datetime::DateTime;

// The file's path relative to the root ("diary/2024/05/2024-05-01.txt"),
// the whole path when it is not below the root; "/" separators.
[[nodiscard]] std::string meta_key(const std::filesystem::path& root, const std::filesystem::path& file);

[[nodiscard]] std::string serialize_meta(const Storage& storage);

[[nodiscard]] std::optional<MetaEntry> meta_get(const Storage& storage, std::string_view key);
// The last access found meta.txt held by another program: what it gave was
// no entry, whatever the file holds.
[[nodiscard]] bool meta_was_held(const Storage& storage);
// scroll_line, modified (the file's time when unset) and closed; none without an entry.
[[nodiscard]] std::optional<MetaEntry> doc_meta(const Storage& storage, const std::filesystem::path& file);
// doc_meta, or only `modified` = the file's time when there is no entry.
[[nodiscard]] MetaEntry doc_meta_or_default(const Storage& storage, const std::filesystem::path& file);

struct MemoMeta {
    std::optional<std::uint32_t> scroll_line;
    DateTime time;  // last_viewed, else the file's last-write time
};
[[nodiscard]] std::optional<MemoMeta> memo_meta(const Storage& storage, const std::filesystem::path& file);

// Sets scroll_line, modified and closed (each to the value given, set or
// unset); last_viewed stays.
[[nodiscard]] base::Status meta_put(const Storage& storage, const std::filesystem::path& file,
                                    std::optional<std::uint32_t> scroll_line,
                                    std::optional<DateTime> modified, std::optional<DateTime> closed);
// Sets scroll_line and last_viewed; modified and closed stay.
[[nodiscard]] base::Status memo_meta_put(const Storage& storage, const std::filesystem::path& file,
                                         std::optional<std::uint32_t> scroll_line,
                                         std::optional<DateTime> last_viewed);

// These drop write errors, as their callers have nothing to say about them.
void meta_forget(const Storage& storage, const std::filesystem::path& file);
void meta_rename_key(const Storage& storage, const std::filesystem::path& old_file,
                     const std::filesystem::path& new_file);
// A topic file moved from old_folder/old_name.txt to new_folder/new_name.txt
// while its subtopic folder old_folder/old_name is still in place: re-keys
// the file and everything below that folder.
// With `new_place`, the subtopic folder has moved already and is listed there.
enum class SubtreeAt : bool { old_place, new_place };
void meta_rekey_moved_topic(const Storage& storage, const std::filesystem::path& old_folder,
                            const std::filesystem::path& new_folder, const std::string& old_name,
                            const std::string& new_name, SubtreeAt listed = SubtreeAt::old_place);

// Several changes and one write: `change` runs under the lock on loaded
// entries and tells whether it changed anything; nothing changed, nothing
// written. Gives the write's status.
[[nodiscard]] base::Status meta_update(const Storage& storage,
                                       const std::function<bool(MetaEntries&)>& change);
// One entry's change, made under the lock on the entry as loaded: a read
// made beforehand could have found meta.txt held and given nothing. Writes
// only when the change altered the entry, so setting what is stored costs
// no write. Gives the write's status.
[[nodiscard]] base::Status update_entry(const Storage& storage, const std::filesystem::path& file,
                                        const std::function<void(MetaEntry&)>& change);
// Builds the text and writes it (the protocol after the change).
[[nodiscard]] base::Status write_meta(const Storage& storage);

// Renames every legacy closed folder "已关闭" below `folder` (and the folder's
// own) to "Closed" where no "Closed" exists, re-keying what moved; gives
// how many were renamed.
std::uint64_t rename_legacy_closed(const Storage& storage, const std::filesystem::path& folder);
// The same for legacy folders already found, parents before their children.
std::uint64_t rename_legacy_closed_folders(const Storage& storage,
                                           const std::vector<std::filesystem::path>& found);
[[nodiscard]] bool is_legacy_closed_name(const std::filesystem::path& name);

// A legacy ".meta" side file and the fields read from it.
struct LegacyMeta {
    std::filesystem::path side_file;
    MetaEntry entry;
};
void collect_legacy_meta(const std::filesystem::path& folder, std::vector<LegacyMeta>& out);
// A file name ending in ".meta".
[[nodiscard]] bool is_legacy_meta_name(const std::filesystem::path& name);
// Reads one side file into `out`; one that cannot be read is left out.
void add_legacy_meta(const std::filesystem::path& side_file, std::vector<LegacyMeta>& out);

// Every file below the folder with the extension exactly "txt", at any
// depth, skipping folders named "assets".
void list_txt_files(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out);

// The file's last-write time as a local date-time; now when it cannot be read.
[[nodiscard]] DateTime file_time_local(const std::filesystem::path& file);

}  // namespace storage::meta
