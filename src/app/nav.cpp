/*
 * Loads and saves the tree state. A load uses up the waiting diary days, so the next one lists the
 * diary store again unless new days were put there.
 */
#include "app/nav.h"

#include <utility>

namespace app {

void load_nav(NotesContext& notes) {
    if (notes.tidied_diary_days) {
        std::vector<storage::DiaryDay> days = std::move(*notes.tidied_diary_days);
        notes.tidied_diary_days.reset();
        storage::load_nav(notes.nav, std::move(days), notes.storage);
        return;
    }
    storage::load_nav(notes.nav, notes.diary_store, notes.storage);
}

void save_nav(const NotesContext& notes) { storage::save_nav(notes.nav, notes.storage); }

}  // namespace app
