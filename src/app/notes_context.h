#pragma once
// What the program knows of the notes, apart from the editor's text: the
// settings, the storage handles, the history, the open document and the
// tree state. No window types, so document logic can be built and tested
// without one.

#include <optional>
#include <vector>

#include "base/datetime.h"
#include "history/snapshot_index.h"
#include "storage/diary.h"
#include "storage/documents.h"
#include "storage/nav/nav_state.h"
#include "storage/settings.h"
#include "storage/storage.h"

namespace app {

struct NotesContext {
    storage::Settings settings;
    // The general handle and the diary, topics and memos handles, all on one
    // root and sharing its metadata cache.
    storage::Storage storage;
    storage::Storage diary_store;
    storage::Storage topics_store;
    storage::Storage memos_store;
    history::SnapshotIndex history;
    std::optional<storage::OpenDoc> open_doc;
    std::optional<base::datetime::DateTime> last_saved;
    bool changed_outside = false;
    storage::NavState nav;
    // The diary days the tidy pass listed, until the tree state takes them.
    std::optional<std::vector<storage::DiaryDay>> tidied_diary_days;
};

// Puts all four handles on `opened`.
void use_storage(NotesContext& notes, const storage::Storage& opened);
// The section handles a document operation picks from.
[[nodiscard]] storage::DocStores doc_stores(const NotesContext& notes);

}  // namespace app
