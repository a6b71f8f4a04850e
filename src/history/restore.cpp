#include "history/restore.h"

#include "base/utf8.h"
#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "storage/atomic_write.h"
#include "storage/meta/meta.h"
#include "storage/text_file.h"
#include "sys/fs.h"

namespace history {

base::Status restore_snapshot_file(SnapshotIndex& index, const std::filesystem::path& storage_root,
                                   const std::filesystem::path& file, std::string_view body,
                                   std::int64_t now) {
    // Any bytes: what the restore replaces must reach the log whatever it holds.
    const storage::FileRead current = storage::read_file(file);
    // A file still there is not missing, whatever its read said: its text
    // would be replaced without a snapshot.
    if (!current.ok() && (!current.missing() || sys::exists(file))) {
        return base::make_error(i18n::i18n_format(i18n::pick("Failed to read file: {}", "读取文件失败：{}"),
                                                  {base::utf8::quoted_path(file)}),
                                current.error);
    }
    if (current.ok()) {
        const std::string key = storage::meta::meta_key(storage_root, file);
        if (auto recorded = append_snapshot(index, key, current.bytes, true, now); !recorded)
            return std::move(recorded).error();
    }
    return storage::write_file_atomic_only(file, body);
}

}  // namespace history
