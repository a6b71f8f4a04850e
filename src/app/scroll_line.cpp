#include "app/scroll_line.h"

#include <algorithm>
#include <system_error>

#include "app/current_doc.h"
#include "storage/diary.h"
#include "storage/memos.h"
#include "storage/meta/meta.h"
#include "storage/topics/topic_tree.h"

namespace app {

namespace fs = std::filesystem;

std::uint32_t top_visible_line(const std::vector<editor::VisualLine>& lines, std::int32_t scroll_y) {
    if (lines.empty()) return 0;
    // Lines are ordered by y, so their bottoms are too.
    auto it = std::partition_point(lines.begin(), lines.end(), [&](const editor::VisualLine& line) {
        return static_cast<std::int64_t>(line.y) + line.height <= scroll_y;
    });
    if (it == lines.end()) it = std::prev(lines.end());
    return it->line_no == 0 ? 0 : it->line_no - 1;
}

void remember_scroll_line(NotesContext& notes, const editor::EditorState& editor) {
    const std::uint32_t line = top_visible_line(editor.lines, editor.scroll_y);
    if (!notes.open_doc) return;
    const storage::DocId& id = notes.open_doc->id;
    std::error_code ec;
    // Every failure ends quietly; a failed meta.txt write keeps the change in the cache.
    if (const auto* topic = id.as_topic()) {
        const auto location = storage::locate_topic(notes.topics_store.root, topic->path);
        if (!location || !fs::is_regular_file(location->file, ec)) return;
        const auto entry = storage::meta::doc_meta_or_default(notes.topics_store, location->file);
        (void)storage::meta::meta_put(notes.topics_store, location->file, line, entry.modified, entry.closed);
    } else if (const auto* day = id.as_diary()) {
        const fs::path file = storage::diary_day_path(notes.diary_store.root, day->date);
        if (!fs::is_regular_file(file, ec)) return;
        const std::string key = storage::meta::meta_key(notes.diary_store.root, file);
        (void)storage::meta::meta_update(notes.diary_store, [&](storage::meta::MetaEntries& entries) {
            entries[key].scroll_line = line;
            return true;
        });
    } else {
        const fs::path file = storage::memo_path(notes.memos_store.root, id.as_memo()->name);
        if (!fs::is_regular_file(file, ec)) return;
        const auto entry = storage::meta::memo_meta(notes.memos_store, file);
        const auto viewed = entry ? entry->time : storage::meta::file_time_local(file);
        (void)storage::meta::memo_meta_put(notes.memos_store, file, line, viewed);
    }
}

}  // namespace app
