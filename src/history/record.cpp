/*
 * Takes snapshots on behalf of callers that must not be held up by history: a failed append is
 * printed to standard error and goes no further.
 */
#include "base/datetime.h"
#include "history/report.h"
#include "history/snapshot_log.h"
#include "storage/meta/meta.h"
#include "storage/text_file.h"

namespace history {

void record_snapshot(SnapshotIndex& index, const std::filesystem::path& storage_root,
                     const std::filesystem::path& document, std::string_view text, bool forced) {
    const std::string key = storage::meta::meta_key(storage_root, document);
    const base::Status st = append_snapshot(index, key, text, forced, base::datetime::now().seconds);
    if (!st.ok()) print_error_line("快照写入失败（不影响编辑）：{}", st.error());
}

void snapshot_file(SnapshotIndex& index, const std::filesystem::path& storage_root,
                   const std::filesystem::path& document) {
    const storage::FileRead text = storage::read_text_file(document);
    // An unreadable document is passed over without a message.
    if (!text.ok()) return;
    // Forced, so the minimum age does not apply, but text equal to the newest snapshot is still
    // not recorded twice.
    record_snapshot(index, storage_root, document, text.bytes, true);
}

}  // namespace history
