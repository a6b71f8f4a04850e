#pragma once
// A document by its DocId: its file, reading it, saving it and its scroll
// line. The one place that knows how a diary day, a topic and a memo differ
// on disk, so the code above never branches on the kind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "storage/atomic_write.h"
#include "storage/doc_id.h"
#include "storage/storage.h"

namespace storage {

// The section handles the kind of a document picks from; the application's
// handles all share one root and one metadata store.
struct DocStores {
    const Storage& diary;
    const Storage& topics;
    const Storage& memos;
};

// The file of a document (a diary day's whether or not it exists); none for
// a topic that cannot be located.
[[nodiscard]] std::optional<std::filesystem::path> doc_path(const DocStores& stores, const DocId& id);

struct DocText {
    std::filesystem::path path;
    std::string text;
};

// A diary day without a file reads as the empty text. A memo's file must
// exist, and reading it records the visit (last_viewed := now, its scroll
// line kept) before its text is read.
[[nodiscard]] base::Result<DocText> read_doc(const DocStores& stores, const DocId& id);

// A diary day with text is written; an emptied one loses its file, its
// metadata entry and the date folders left empty (no file: nothing to do).
// A topic is written and becomes the most recently modified. A memo's file
// must exist. `before_direct` runs when the file has to be written directly.
[[nodiscard]] base::Status save_doc(const DocStores& stores, const DocId& id, std::string_view text,
                                    const BeforeDirectWrite& before_direct = {});

// The line the document was last left at; none without one.
[[nodiscard]] std::optional<std::uint32_t> doc_scroll_line(const DocStores& stores, const DocId& id);
// Stores the line when the document's file exists. A topic without a
// recorded modification time gets its file's; a memo's last_viewed becomes
// its recorded visit or its file's time. meta.txt is written only when that
// changes the entry. Failures end quietly; a failed write of meta.txt keeps
// the change in the cache.
void store_scroll_line(const DocStores& stores, const DocId& id, std::uint32_t line);

}  // namespace storage
