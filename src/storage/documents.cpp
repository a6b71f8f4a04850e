/*
 * Opens, saves and locates documents of all three kinds, choosing the diary, topic or memo store
 * by what the id holds. Text goes through the section's own read and write functions, while scroll
 * positions and times go to that section's metadata. The two are updated in separate steps, so the
 * order within each function decides what remains when one of them fails.
 */
#include "storage/documents.h"

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/atomic_write.h"
#include "storage/diary.h"
#include "storage/memos.h"
#include "storage/meta/meta.h"
#include "storage/tidy/tidy.h"
#include "storage/topics/topic_tree.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using base::datetime::now_local;
using i18n::i18n_format;
using i18n::pick;

namespace storage {

namespace {

// Anything there that is not a folder, a link to a file too.
bool is_file(const fs::path& path) {
    const auto a = sys::attributes(path);
    return a && !a->folder;
}

base::Status save_diary(const Storage& diary, base::datetime::Date date, std::string_view text,
                        const BeforeDirectWrite& before_direct) {
    const fs::path file = diary_day_path(diary.root, date);
    // Emptying the text removes the day's file, the counterpart of reading a day without a file as
    // empty.
    if (!text.empty()) {
        base::Status written = write_file_atomic(file, text, before_direct);
        if (!written) {
            return base::wrap_error(i18n_format(pick("Failed to save the diary file: {}", "保存日记失败：{}"),
                                                {base::utf8::quoted_path(file)}),
                                    written.error());
        }
        return {};
    }
    // An empty day is a day without a file.
    if (!sys::exists(file)) return {};
    // Metadata and empty date folders are cleared only after the file is gone; when removal fails,
    // both stay with the file that is still there.
    if (const std::error_code ec = sys::remove_file(file)) {
        return err_delete_diary(file).with_cause(base::error_code_text(ec));
    }
    meta::meta_forget(diary, file);
    prune_empty_date_dirs(file);
    return {};
}

base::Status save_topic(const Storage& topics, const TopicPath& path, std::string_view text,
                        const BeforeDirectWrite& before_direct) {
    // The topic has to exist already: saving looks up its file and creates no new topic.
    const auto location = locate_topic(topics.root, path);
    if (!location) return err_topic_missing(path);
    base::Status written = write_file_atomic(location->file, text, before_direct);
    if (!written) {
        return base::wrap_error(i18n_format(pick("Failed to save the topic: {}", "保存事务失败：{}"),
                                            {base::utf8::quoted_path(location->file)}),
                                written.error());
    }
    // A topic's save always makes it the most recently modified; only that field changes.
    const auto now = now_local();
    // The text is on disk by now, so an error from here on means that only the modified time was
    // not recorded.
    base::Status stored =
        meta::update_entry(topics, location->file, [&](meta::MetaEntry& entry) { entry.modified = now; });
    if (!stored) {
        return base::wrap_error(
            std::string(pick("Failed to update the topic metadata", "更新事务 meta 失败")), stored.error());
    }
    return {};
}

base::Result<DocText> read_memo_visit(const Storage& memos, const std::string& name) {
    const fs::path file = memo_path(memos.root, name);
    // Tested before the metadata is touched, so a missing memo gets no entry.
    if (!is_file(file)) return err_memo_missing(name);
    const auto entry = meta::memo_meta(memos, file);
    // Opening a memo counts as a view. The stored scroll line is read first and passed back in, so
    // that recording the new time does not drop it.
    base::Status stored =
        meta::memo_meta_put(memos, file, entry ? entry->scroll_line : std::nullopt, now_local());
    if (!stored) {
        return base::wrap_error(std::string(pick("Failed to update the memo metadata", "更新备忘 meta 失败")),
                                stored.error());
    }
    // Read last: when this fails, the visit has already been recorded.
    auto text = read_memo(memos.root, name);
    if (!text) return std::move(text).error();
    return DocText{file, std::move(*text)};
}

}  // namespace

std::optional<fs::path> doc_path(const DocStores& stores, const DocId& id) {
    // Worked out from the date alone, so a path comes back even for a day without a file; a topic
    // has to be found first.
    if (const auto* day = id.as_diary()) return diary_day_path(stores.diary.root, day->date);
    if (const auto* topic = id.as_topic()) {
        auto location = locate_topic(stores.topics.root, topic->path);
        if (!location) return std::nullopt;
        return std::move(location->file);
    }
    // The variant has three alternatives and two are ruled out above, so the memo pointer is not
    // null. A fourth kind of document would need its own branch before this line.
    return memo_path(stores.memos.root, id.as_memo()->name);
}

base::Result<DocText> read_doc(const DocStores& stores, const DocId& id) {
    if (const auto* day = id.as_diary()) {
        auto text = read_diary(stores.diary.root, day->date);
        if (!text) return std::move(text).error();
        return DocText{diary_day_path(stores.diary.root, day->date), std::move(*text)};
    }
    if (const auto* topic = id.as_topic()) {
        // Looked up before the text is read: it supplies the file path for the result, and its
        // error is the one reported when the lookup fails.
        auto info = topic_info(stores.topics, topic->path);
        if (!info) return std::move(info).error();
        auto text = read_topic(stores.topics.root, topic->path);
        if (!text) return std::move(text).error();
        return DocText{std::move(info->file), std::move(*text)};
    }
    return read_memo_visit(stores.memos, id.as_memo()->name);
}

base::Status save_doc(const DocStores& stores, const DocId& id, std::string_view text,
                      const BeforeDirectWrite& before_direct) {
    if (const auto* day = id.as_diary()) return save_diary(stores.diary, day->date, text, before_direct);
    if (const auto* topic = id.as_topic()) return save_topic(stores.topics, topic->path, text, before_direct);
    // Unlike a topic's save, this one updates no metadata here; a memo's view time is set when it
    // is read.
    return save_memo(stores.memos.root, id.as_memo()->name, text, before_direct);
}

std::optional<std::uint32_t> doc_scroll_line(const DocStores& stores, const DocId& id) {
    const auto file = doc_path(stores, id);
    if (!file) return std::nullopt;
    if (id.as_diary() != nullptr) {
        const auto entry = meta::meta_get(stores.diary, meta::meta_key(stores.diary.root, *file));
        return entry ? entry->scroll_line : std::nullopt;
    }
    if (id.as_topic() != nullptr) {
        const auto entry = meta::doc_meta(stores.topics, *file);
        return entry ? entry->scroll_line : std::nullopt;
    }
    const auto entry = meta::memo_meta(stores.memos, *file);
    return entry ? entry->scroll_line : std::nullopt;
}

void store_scroll_line(const DocStores& stores, const DocId& id, std::uint32_t line) {
    const auto file = doc_path(stores, id);
    // Needed above all for diary days, whose path exists without a file: leaving an unwritten day
    // must not create metadata for it.
    if (!file || !is_file(*file)) return;
    // Leaving a document where it was opened costs no write; a failed write is not reported.
    if (id.as_topic() != nullptr) {
        // Taken from the file rather than the clock, since scrolling is not an edit.
        const auto file_time = meta::file_time_local(*file);
        (void)meta::update_entry(stores.topics, *file, [&](meta::MetaEntry& stored) {
            stored.scroll_line = line;
            // Only an absent time is filled in. A topic last saved at 10:00 and scrolled at 11:00
            // keeps 10:00, and so keeps its place by modification time.
            if (!stored.modified) stored.modified = file_time;
        });
    } else if (id.as_diary() != nullptr) {
        (void)meta::update_entry(stores.diary, *file,
                                 [&](meta::MetaEntry& stored) { stored.scroll_line = line; });
    } else {
        const auto file_time = meta::file_time_local(*file);
        (void)meta::update_entry(stores.memos, *file, [&](meta::MetaEntry& stored) {
            stored.scroll_line = line;
            // The same rule for memos: a view time recorded on opening stays, and the file's time
            // stands in only when there is none.
            if (!stored.last_viewed) stored.last_viewed = file_time;
        });
    }
}

}  // namespace storage
