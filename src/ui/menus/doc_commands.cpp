/*
 * Carries out deleting, renaming, closing and reopening of diary days, memos and topics, reaching
 * the window only through the hooks. Deletes and renames ask first, then save the document if it
 * is the one affected, and only then touch the files. Deletes also take a snapshot and gather what
 * they need from the notes before the files go, since images and metadata are cleared afterwards.
 * `open` tells whether the affected document is on screen, which decides between opening another
 * document and a plain repaint at the end. Errors are shown where they occur and end the command.
 */
#include "ui/menus/doc_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/assets/note_images.h"
#include "storage/diary.h"
#include "storage/documents.h"
#include "storage/memos.h"
#include "storage/meta/meta.h"
#include "storage/tidy/tidy.h"
#include "storage/topics/topic_ops.h"
#include "storage/topics/topic_path_ops.h"
#include "storage/topics/topic_tree.h"
#include "sys/walk.h"

namespace ui::menus {

namespace fs = std::filesystem;
using i18n::i18n_format;
using i18n::pick;
using i18n::TextId;

namespace {

// False when nothing is open or the open document is of another kind.
bool is_open_diary(const std::optional<storage::DocId>& open, base::datetime::Date date) {
    const auto* d = open ? open->as_diary() : nullptr;
    return d != nullptr && d->date == date;
}

bool is_open_memo(const std::optional<storage::DocId>& open, const std::string& name) {
    const auto* m = open ? open->as_memo() : nullptr;
    return m != nullptr && m->name == name;
}

// The note files below a subtopic folder, never through a link, so that a
// folder linking back up the tree neither loops nor lets the delete reach
// notes outside the subtree; "assets" folders hold no notes.
void subtree_note_files(const fs::path& folder, std::vector<fs::path>& out) {
    // The callback's result says whether to go down into the entry, so it is true only for a real
    // folder not named "assets"; a file is collected and still returns false.
    sys::walk(folder, sys::Links::never, [&](const sys::WalkStep& step) {
        const sys::DirEntry& e = step.entry;
        if (e.link) return false;
        if (e.folder) return e.name.native() != L"assets";
        if (e.path.extension() == L".txt") out.push_back(e.path);
        return false;
    });
}

// A real folder, not a link or junction to one.
bool is_plain_folder(const fs::path& folder) {
    // Missing attributes count as no folder, so a topic without subtopics simply gives false.
    const auto a = sys::attributes(folder);
    return a && a->folder && !a->link;
}

}  // namespace

void delete_diary_day(const CommandHooks& hooks, const storage::DocStores& stores,
                      const std::optional<storage::DocId>& open, base::datetime::Date date) {
    const std::string shown = base::datetime::format_date(date);
    if (!hooks.confirm(i18n::text(TextId::DeleteDiaryTitle),
                       i18n_format(i18n::text(TextId::DeleteDiaryConfirm), {shown}),
                       i18n::text(TextId::Delete)))
        return;
    const bool was_open = is_open_diary(open, date);
    // A failed save ends the command here, with the file still in place. Saving before the
    // snapshot lets the snapshot include the last edits.
    if (was_open && !hooks.save_and_recycle()) return;
    const storage::DocId id = storage::DocId::diary(date);
    if (const auto path = storage::doc_path(stores, id)) hooks.snapshot(*path);
    const fs::path file = storage::diary_day_path(stores.diary.root, date);
    if (!sys::exists(file)) {
        hooks.show_error(i18n_format(pick("Diary entry “{}” does not exist", "日记「{}」不存在"), {shown}));
        return;
    }
    // Read while the file still exists, because recycle_doc_images needs the text after the file
    // has gone. A failed read passes an empty text on and does not stop the delete.
    const auto text = storage::read_diary(stores.diary.root, date);
    // The file goes first: its images and metadata are worth keeping until it is gone.
    if (!hooks.recycle(file)) {
        hooks.show_error(storage::err_delete_diary(file).text());
        return;
    }
    storage::recycle_doc_images(file, stores.diary.root / L"diary", text ? *text : std::string());
    storage::meta::meta_forget(stores.diary, file);
    // Runs after the file has left its folder, since a folder that still held it would not be
    // empty.
    storage::prune_empty_date_dirs(file);
    if (was_open) {
        hooks.drop_and_open_start();
    } else {
        hooks.repaint();
    }
}

// Follows the order of delete_diary_day, without the pruning of date folders.
void delete_memo(const CommandHooks& hooks, const storage::DocStores& stores,
                 const std::optional<storage::DocId>& open, const std::string& name) {
    if (!hooks.confirm(i18n::text(TextId::DeleteMemoTitle),
                       i18n_format(i18n::text(TextId::DeleteMemoConfirm), {name}),
                       i18n::text(TextId::Delete)))
        return;
    const bool was_open = is_open_memo(open, name);
    if (was_open && !hooks.save_and_recycle()) return;
    const storage::DocId id = storage::DocId::memo(name);
    if (const auto path = storage::doc_path(stores, id)) hooks.snapshot(*path);
    const fs::path file = storage::memo_path(stores.memos.root, name);
    if (!sys::exists(file)) {
        hooks.show_error(storage::err_memo_missing(name).text());
        return;
    }
    // Has to come before the recycle, for the same reason as with a diary day.
    const auto text = storage::read_memo(stores.memos.root, name);
    if (!hooks.recycle(file)) {
        hooks.show_error(storage::err_delete_memo(file).text());
        return;
    }
    storage::recycle_doc_images(file, stores.memos.root / L"memos", text ? *text : std::string());
    storage::meta::meta_forget(stores.memos, file);
    if (was_open) {
        hooks.drop_and_open_start();
    } else {
        hooks.repaint();
    }
}

void rename_memo(const CommandHooks& hooks, const storage::DocStores& stores,
                 const std::optional<storage::DocId>& open, const std::string& name) {
    const auto typed =
        hooks.input(i18n::text(TextId::RenameMemoTitle), i18n::text(TextId::NewNamePrompt), name);
    // No value means the prompt was cancelled; nothing has been saved or changed yet.
    if (!typed) return;
    const bool was_open = is_open_memo(open, name);
    // Its unsaved edits must reach the file before the name changes.
    if (was_open && !hooks.save()) return;
    const auto renamed = storage::rename_memo(stores.memos, name, *typed);
    if (!renamed) {
        hooks.show_error(renamed.error().text());
        return;
    }
    if (was_open) {
        // Opens the name that storage returned, not the typed one, so the document id matches the
        // result of the rename.
        hooks.open(storage::DocId::memo(renamed->name));
    } else {
        hooks.repaint();
    }
}

// The topic itself counts as part of its subtree: with A/B open, both A and A/B give true, while
// A/B/C gives false.
bool open_in_subtree(const std::optional<storage::DocId>& open, const storage::TopicPath& path) {
    const auto* t = open ? open->as_topic() : nullptr;
    return t != nullptr && storage::topic_path_starts_with(t->path, path);
}

void close_topic(const CommandHooks& hooks, const storage::Storage& topics,
                 const std::optional<storage::DocId>& open, const storage::TopicPath& path) {
    // The save's result is dropped on purpose here: closing goes on after a failed save, unlike
    // renaming and deleting.
    if (open_in_subtree(open, path)) (void)hooks.save_and_recycle();
    const base::Status closed = storage::close_topic(topics, path);
    if (!closed) {
        hooks.show_error(i18n_format(i18n::text(TextId::CloseTopicFailed), {closed.error()}));
        return;
    }
    // Runs whether or not the open topic lies in the closed subtree, so the hook has to cope with
    // an unrelated document.
    hooks.refresh_open_topic();
    hooks.repaint();
}

void reopen_topic(const CommandHooks& hooks, const storage::Storage& topics,
                  const std::optional<storage::DocId>& open, const storage::TopicPath& path) {
    // As in close_topic, a failed save does not stop the command.
    if (open_in_subtree(open, path)) (void)hooks.save_and_recycle();
    const base::Status reopened = storage::reopen_topic(topics, path);
    if (!reopened) {
        hooks.show_error(i18n_format(i18n::text(TextId::ReopenFailed), {reopened.error()}));
        return;
    }
    hooks.refresh_open_topic();
    hooks.repaint();
}

void rename_topic(const CommandHooks& hooks, const storage::Storage& topics,
                  const std::optional<storage::DocId>& open, const storage::TopicPath& path) {
    // path.back() on an empty path is undefined, so this check must stay ahead of the prompt.
    if (path.empty()) return;
    const auto typed =
        hooks.input(i18n::text(TextId::RenameTopicTitle), i18n::text(TextId::NewNamePrompt), path.back());
    if (!typed) return;
    // Decided before the rename, while the open document's path still begins with the old one.
    const bool inside = open_in_subtree(open, path);
    // A rename over unsaved text would reopen the topic without it.
    if (inside && !hooks.save_and_recycle()) return;
    const auto renamed = storage::rename_topic(topics, path, *typed);
    if (!renamed) {
        hooks.show_error(renamed.error().text());
        return;
    }
    if (inside) {
        // Swaps the first path.size() parts and keeps the rest: with A/B/D open and A/B renamed to
        // C, the topic to open is A/C/D. `inside` guarantees that as_topic() is not null.
        const storage::TopicPath moved =
            storage::rebase_topic_path(open->as_topic()->path, path.size(), *renamed);
        hooks.drop_and_open(storage::DocId::topic(moved));
    } else {
        hooks.repaint();
    }
}

void delete_topic(const CommandHooks& hooks, const storage::Storage& topics,
                  const std::optional<storage::DocId>& open, const storage::TopicPath& path) {
    if (path.empty()) return;
    const std::uint64_t n = storage::count_subtree_topics(topics.root, path);
    const std::string shown = storage::display_topic_path(path);
    // The count includes the topic itself, so 1 asks the simple question and 4 speaks of 3
    // subtopics.
    const std::string question = n < 2 ? i18n_format(i18n::text(TextId::DeleteTopicConfirm), {shown})
                                       : i18n_format(i18n::text(TextId::DeleteTopicTreeConfirm),
                                                     {shown, static_cast<unsigned long long>(n - 1)});
    if (!hooks.confirm(i18n::text(TextId::DeleteTopicTitle), question, i18n::text(TextId::Delete))) return;
    const bool inside = open_in_subtree(open, path);
    if (inside && !hooks.save_and_recycle()) return;

    std::vector<storage::TopicPath> subtree;
    // Each topic of the subtree gets its own snapshot before anything is removed; one that cannot
    // be located is skipped.
    storage::collect_subtree_topics(topics, path, subtree);
    for (const storage::TopicPath& t : subtree) {
        if (const auto loc = storage::locate_topic(topics.root, t)) hooks.snapshot(loc->file);
    }
    // Located after the save, and a missing topic ends the command before any file is touched.
    const auto loc = storage::locate_topic(topics.root, path);
    if (!loc) {
        hooks.show_error(storage::err_topic_missing(path).text());
        return;
    }
    // Subtopics live in a folder beside the topic's file that bears the topic's name.
    const fs::path subfolder = loc->folder / base::utf8::to_path(path.back());
    const bool has_subfolder = is_plain_folder(subfolder);
    std::vector<fs::path> notes{loc->file};
    if (has_subfolder) subtree_note_files(subfolder, notes);
    std::vector<storage::CollectedImage> images;
    std::vector<std::string> keys;
    // Image references are read from the notes and keys are built from their paths now, because
    // the notes are gone by the time both lists are used.
    for (const fs::path& note : notes) {
        storage::collect_doc_images(note, images);
        keys.push_back(storage::meta::meta_key(topics.root, note));
    }

    // The files go first; metadata, empty folders and images follow only once they are gone.
    if (!hooks.recycle(loc->file)) {
        hooks.show_error(storage::err_delete_topic(loc->file).text());
        return;
    }
    // The topic's own file has already gone at this point; a failure here leaves all collected
    // metadata and images in place.
    if (has_subfolder && !hooks.recycle(subfolder)) {
        hooks.show_error(i18n_format(pick("Failed to delete the subtopics: {}", "删除子事务失败：{}"),
                                     {base::utf8::quoted_path(subfolder)}));
        return;
    }
    // One rewrite of meta.txt, none when nothing had metadata; a failed write is not reported.
    (void)storage::meta::meta_update(topics, [&](storage::meta::MetaEntries& entries) {
        bool removed = false;
        // The erase stands first in the condition, so a key is still erased once `removed` is
        // true; the other way round, only the first match would go.
        for (const std::string& key : keys) removed = entries.erase(key) > 0 || removed;
        return removed;
    });
    const fs::path section = topics.root / L"topics";
    // Starts at the folder that held the topic's file, with the topics folder as its limit.
    storage::prune_empty_dirs_up(loc->folder, section);
    // An image that cannot be recycled is passed over and the others still go.
    for (const storage::CollectedImage& image : images)
        (void)storage::recycle_image(image.note_file, section, image.reference);
    if (inside) {
        hooks.drop_and_open_start();
    } else {
        hooks.repaint();
    }
}

}  // namespace ui::menus
