/*
 * Moves documents between the stores and the editor: saving the open one, opening another, and
 * changing the storage folder under both. Opening runs through save_document, then the read, then
 * the recycling of images the old text dropped, and only then replaces the editor's text. The
 * dirty flag and notes.open_doc steer this: a save that fails leaves the flag set, and the later
 * steps stop on it. Failures go into ErrorSlots as text in the current language, except those of
 * the help memo and the tidy summary, which go to standard error.
 */
#include "app/current_doc.h"

#include <cstdio>
#include <system_error>

#include "app/nav.h"
#include "app/settings_save.h"
#include "base/utf8.h"
#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "platform/window.h"
#include "storage/assets/image_refs.h"
#include "storage/assets/note_images.h"
#include "storage/documents.h"
#include "storage/memos.h"
#include "storage/text_file.h"
#include "storage/tidy/tidy.h"
#include "storage/topics/topic_tree.h"
#include "sys/env.h"
#include "sys/fs.h"
#include "ui/repaint.h"

namespace app {

namespace fs = std::filesystem;
using base::datetime::now_local;
using i18n::i18n_format;
using i18n::pick;

namespace {

std::string one_line(std::string_view en, std::string_view zh, const base::Error& error) {
    return i18n_format(pick(en, zh), {error});
}

// The editor's references as the text has them now.
void reset_image_refs(editor::EditorState& editor) {
    // The list and the index's known_refs have to be set together, from the same text.
    editor.image_refs = storage::extract_image_refs(editor.text);
    editor.index.known_refs = {editor.image_refs.begin(), editor.image_refs.end()};
}

std::optional<storage::DocId> find_help_memo(const NotesContext& notes) {
    const std::string_view mine = i18n::text(i18n::TextId::HelpMemoName);
    const std::string_view other = i18n::is_english() ? i18n::text_zh(i18n::TextId::HelpMemoName)
                                                      : i18n::text_en(i18n::TextId::HelpMemoName);
    // The current language's name is tried first, then the other one, so a help memo made before a
    // change of language is found and no second one is created.
    for (const std::string_view name : {mine, other}) {
        if (sys::is_file_following_links(storage::memo_path(notes.memos_store.root, name))) {
            return storage::DocId::memo(std::string(name));
        }
    }
    return std::nullopt;
}

void focus_editor(AppState& state) {
    state.view.editor_focused = true;
    SetFocus(state.view.hwnd);
    ui::repaint(state.view);
}

}  // namespace

// Does nothing for a clean text or when no document is open. On failure the text stays dirty,
// which is how callers learn that it was not written.
void save_document(NotesContext& notes, editor::EditorState& editor, ErrorSlots& errors) {
    if (!editor.dirty || !notes.open_doc) return;
    storage::OpenDoc& doc = *notes.open_doc;
    if (doc.disk_time) {
        const auto now = storage::file_write_time(doc.path);
        // A differing time only raises the flag; the save still goes ahead. Without a recorded
        // time or a readable one there is nothing to compare.
        if (now && *now != *doc.disk_time) notes.changed_outside = true;
    }
    // Written directly, the file is not safe from a crash midway: both texts
    // go into the history first.
    const auto keep_both_texts = [&] {
        // The file's present content has to be recorded before the editor's text replaces it on
        // disk.
        history::snapshot_file(notes.history, notes.storage.root, doc.path);
        history::record_snapshot(notes.history, notes.storage.root, doc.path, editor.text, true);
    };
    const base::Status saved = storage::save_doc(doc_stores(notes), doc.id, editor.text, keep_both_texts);
    if (!saved) {
        errors.pending_error = one_line("Failed to save: {}", "保存失败：{}", saved.error());
        return;
    }
    editor.dirty = false;
    notes.last_saved = now_local();
    // Takes the time of our own write, or the next save would see it as a change from outside.
    doc.disk_time = storage::file_write_time(doc.path);
    history::record_snapshot(notes.history, notes.storage.root, doc.path, editor.text, false);
}

void open_document(AppState& state, const storage::DocId& id) {
    save_document(state.notes, state.editor, state.errors);
    // Never load another document over text that could not be saved.
    if (state.editor.dirty && state.notes.open_doc) return;
    remember_scroll_line(state.notes, state.editor);
    const storage::DocStores stores = doc_stores(state.notes);
    // Read before anything of the old document is touched, so a failed read leaves the editor and
    // open_doc as they were.
    auto opened = storage::read_doc(stores, id);
    if (!opened) {
        report_open_failure(state.errors, opened.error());
        return;
    }
    const auto disk_time = storage::file_write_time(opened->path);
    const auto scroll_line = storage::doc_scroll_line(stores, id);
    // Has to run before bind_document and load_text: it works on the path, section folder and
    // image references of the document being left.
    recycle_unreferenced_images(state.notes, state.editor, state.errors);
    editor::bind_document(state.editor, opened->path,
                          storage::section_dir(state.notes.storage.root, storage::doc_section(id)));
    editor::load_text(state.editor, std::move(opened->text));
    reset_image_refs(state.editor);
    state.editor.scroll_to_line = scroll_line.value_or(0);
    // The path is moved from here, so its uses above must stay ahead of this line.
    state.notes.open_doc = storage::OpenDoc{std::move(opened->path), id, disk_time};
    state.notes.changed_outside = false;
    update_window_title(state);
}

// With the diary visible this is today's entry, otherwise the help memo, created when neither
// language's name exists. If creating it fails, nothing is opened.
void open_start_document(AppState& state) {
    if (state.notes.settings.diary_visible) {
        open_document(state, storage::DocId::diary(now_local().date));
        return;
    }
    if (auto help = find_help_memo(state.notes)) {
        open_document(state, *help);
        return;
    }
    const std::string_view name = i18n::text(i18n::TextId::HelpMemoName);
    auto created = storage::create_memo(state.notes.memos_store, name);
    if (!created) {
        std::fprintf(stderr, "help memo: %s\n", created.error().text().c_str());
        return;
    }
    base::Status written = storage::save_memo(state.notes.memos_store.root, created->name,
                                              i18n::text(i18n::TextId::HelpMemoBody));
    if (!written) std::fprintf(stderr, "help memo: %s\n", written.error().text().c_str());
    // Opened under the name create_memo gave back, even when writing the body failed.
    open_document(state, storage::DocId::memo(created->name));
}

void open_document_and_focus(AppState& state, const storage::DocId& id) {
    open_document(state, id);
    focus_editor(state);
}

void open_start_document_and_focus(AppState& state) {
    open_start_document(state);
    focus_editor(state);
}

void update_window_title(AppState& state) {
    const std::string title = state.notes.open_doc
                                  ? "Velloran | " + base::utf8::from_path(state.notes.open_doc->path)
                                  : std::string("Velloran");
    if (state.view.window_title == title) return;
    platform::set_window_text(state.view.hwnd, title);
    state.view.window_title = title;
}

// Looks the open topic's file up again by its topic path and rebinds the editor to it. The text,
// the dirty flag and the scroll position are not touched.
void refresh_open_topic(AppState& state) {
    if (!state.notes.open_doc) return;
    const auto* topic = state.notes.open_doc->id.as_topic();
    if (topic == nullptr) return;
    auto info = storage::topic_info(state.notes.topics_store, topic->path);
    if (!info) return;
    state.notes.open_doc->path = info->file;
    state.notes.open_doc->disk_time = storage::file_write_time(info->file);
    editor::bind_document(state.editor, info->file,
                          storage::section_dir(state.notes.storage.root, storage::kSectionTopics));
    update_window_title(state);
}

// Recycles images that the editor's list still holds but the saved file no longer names. With a
// list of a.png and b.png and a file that names only b.png, a.png is recycled. The list is then
// rebuilt from the current text.
void recycle_unreferenced_images(NotesContext& notes, editor::EditorState& editor, ErrorSlots& errors) {
    save_document(notes, editor, errors);
    // The file would not show what the unsaved text still references.
    if (editor.dirty && notes.open_doc) return;
    const storage::FileRead file =
        editor.document_path.empty()
            ? storage::FileRead{{}, std::make_error_code(std::errc::no_such_file_or_directory)}
            : storage::read_text_file(editor.document_path);
    if (file.ok()) {
        const auto kept = storage::extract_image_refs(file.bytes);
        for (const std::string& reference : editor.image_refs) {
            if (std::find(kept.begin(), kept.end(), reference) != kept.end()) continue;
            (void)storage::recycle_image(editor.document_path, editor.section_dir, reference);
        }
    }
    reset_image_refs(editor);
}

bool switch_storage_dir(AppState& state, const fs::path& folder) {
    // Opened here only as a test, so a folder that cannot be used never reaches the settings;
    // reload_storage opens it again from there.
    auto opened = storage::open_storage(folder);
    if (!opened) {
        const std::string text =
            i18n_format(pick("The configured Storage folder cannot be used:\n{}\n\n{}\n\nChoose what to do:",
                             "配置的存储目录无法使用：\n{}\n\n{}\n\n请选择处置方式："),
                        {folder, opened.error()});
        state.errors.status_error = text;
        state.errors.pending_error = text;
        return false;
    }
    state.notes.settings.storage_dir = folder;
    save_settings_or_report(state);
    return reload_storage(state);
}

namespace {

// Exactly one line ending in LF, whatever the C library's text mode does.
void report_tidy_summary(const std::string& summary) {
    std::fflush(stderr);
    (void)sys::write_standard_error(summary + "\n");
}

}  // namespace

// One pass of tidy_storage both tidies and fills the listing, which reload_storage takes the diary
// days from. A summary is written only when something was tidied.
storage::StorageListing tidy_and_report(const storage::Storage& opened) {
    storage::StorageListing listing;
    const storage::TidyCounts counts = storage::tidy_storage(opened, listing);
    if (storage::tidied_anything(counts)) report_tidy_summary(storage::tidy_summary(counts));
    return listing;
}

void report_open_failure(ErrorSlots& errors, const base::Error& error) {
    errors.pending_error = one_line("Failed to open the document: {}", "打开文档失败：{}", error);
}

// Until the folder has opened, nothing in the notes changes, so a failure leaves the old storage
// in use. Unsaved text has to be saved before this call.
bool reload_storage(AppState& state) {
    auto opened = storage::open_storage(state.notes.settings.storage_dir);
    if (!opened) {
        state.errors.pending_error = one_line("Failed to initialize the new Storage folder: {}",
                                              "新存储目录初始化失败：{}", opened.error());
        return false;
    }
    storage::StorageListing listing = tidy_and_report(*opened);
    use_storage(state.notes, *opened);
    // With no open document, the save inside open_document returns at once and cannot write the
    // old folder's text through the new stores.
    state.notes.open_doc.reset();
    update_window_title(state);
    state.notes.tidied_diary_days = std::move(listing.diary_days);
    load_nav(state.notes);
    state.errors.status_error.reset();
    open_start_document(state);
    return true;
}

}  // namespace app
