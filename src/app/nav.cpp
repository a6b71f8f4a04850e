#include "app/nav.h"

namespace app {

void load_nav(NotesContext& notes) { storage::load_nav(notes.nav, notes.diary_store, notes.storage); }

void save_nav(const NotesContext& notes) { storage::save_nav(notes.nav, notes.storage); }

}  // namespace app
