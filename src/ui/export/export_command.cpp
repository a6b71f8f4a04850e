/*
 * Runs the export command from start to end: save the open document if it belongs to the topic,
 * ask for a target, write the HTML, then show the error or offer to open the result. Cancelling
 * the picker skips the writing, but the closing editor update runs either way.
 */
#include "ui/export/export_command.h"

#include <algorithm>

#include "app/current_doc.h"
#include "base/utf8.h"
#include "export_html/export_file.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/dialog/picker.h"
#include "ui/after_action.h"

namespace ui {
namespace {

// The open topic is the exported one or lies below it.
bool open_doc_in_subtree(const app::NotesContext& notes, const storage::TopicPath& path) {
    if (!notes.open_doc) return false;
    const auto* topic = notes.open_doc->id.as_topic();
    // A prefix test: exporting A/B matches an open A/B/C but neither A/C nor A. The size check
    // comes first because std::equal reads as many elements as `path` has.
    return topic != nullptr && topic->path.size() >= path.size() &&
           std::equal(path.begin(), path.end(), topic->path.begin());
}

}  // namespace

void export_topic_html(app::AppState& state, const storage::TopicPath& path) {
    // An empty path has no back() to name the file after, and as a prefix it would match every
    // open topic.
    if (path.empty()) return;
    // The export reads the files: unsaved edits of the subtree go there first.
    if (open_doc_in_subtree(state.notes, path)) app::save_document(state.notes, state.editor, state.errors);

    platform::dialog::SaveRequest request;
    request.title = std::string(i18n::text(i18n::TextId::ExportHtmlTitle));
    request.file_name = i18n::i18n_format("{}.html", {path.back()});
    request.default_extension = L"html";
    request.folder = state.notes.settings.storage_dir;
    request.check_label = std::string(i18n::text(i18n::TextId::IncludeContents));
    const auto choice = platform::dialog::pick_save_file(state.view.hwnd, request);
    if (choice) {
        const std::filesystem::path target = base::utf8::to_path(choice->path);
        const base::Status written =
            export_html::write_topic_html(state.notes.storage, path, choice->checked, target);
        if (!written) {
            platform::dialog::message_dialog(
                state.view.fonts.dpi, state.view.hwnd, i18n::text(i18n::TextId::Error),
                i18n::i18n_format(i18n::text(i18n::TextId::ExportFailed), {written.error().text()}));
        } else if (export_result_dialog(state.view.fonts.dpi, state.view.hwnd, target)) {
            explorer_command(target);
        }
    }
    after_action(state, {.reveal_caret = false, .focus_editor = true});
}

}  // namespace ui
