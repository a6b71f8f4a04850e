/*
 * Lets the user choose an image file, inserts it into the editor, and then refreshes the window or
 * reports the failure. The overload taking a chooser does the work; the other one supplies the
 * platform's file picker. The result is true only when the image was inserted.
 */
#include "ui/toolbar/insert_image.h"

#include "base/utf8.h"
#include "editor/images/image_decoder.h"
#include "editor/insert_ops.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/dialog/picker.h"
#include "storage/assets/image_location.h"
#include "ui/after_action.h"
#include "ui/main_window.h"
#include "ui/paste_image.h"
#include "ui/text_area.h"

namespace ui::toolbar {

bool insert_image_from_file(app::AppState& state, const ChooseImageFile& choose) {
    std::optional<std::filesystem::path> start;
    // The chooser starts in the open document's folder; with no document it gets nullopt.
    if (state.notes.open_doc) start = state.notes.open_doc->path.parent_path();
    const std::optional<std::filesystem::path> chosen = choose(start);
    // A cancelled choice leaves before the editor is touched, and without a message.
    if (!chosen) return false;

    const storage::OpenDoc* open = state.notes.open_doc ? &*state.notes.open_doc : nullptr;
    const storage::ImageLocation location =
        storage::new_image_location(open, state.notes.storage.root, storage::kSectionDiary);
    const auto natural_size = [](const std::filesystem::path& file) { return editor::read_image_size(file); };
    const base::Status inserted =
        editor::insert_image_file(state.editor, *chosen, location, natural_size,
                                  image_width_limit(state.editor.view_width, state.view.fonts.dpi));
    if (!inserted) {
        platform::dialog::message_dialog(
            state.view.fonts.dpi, state.view.hwnd, i18n::text(i18n::TextId::Error),
            i18n::i18n_format(i18n::text(i18n::TextId::InsertImageFailed), {inserted.error().text()}));
        // An error that was already waiting is not lost to this failure: it is shown next.
        show_pending_error(state);
        return false;
    }
    after_action(state, {ImageLineExit::Stay, true, false});
    show_pending_error(state);
    return true;
}

bool insert_image_from_file(app::AppState& state) {
    // The lambda may hold state by reference because the chooser is called before this function
    // returns.
    return insert_image_from_file(state, [&state](const std::optional<std::filesystem::path>& start) {
        std::optional<std::filesystem::path> chosen;
        if (auto picked =
                platform::dialog::pick_file(state.view.hwnd, i18n::text(i18n::TextId::ChooseImage), start))
            chosen = base::utf8::to_path(*picked);
        return chosen;
    });
}

}  // namespace ui::toolbar
