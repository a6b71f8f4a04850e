#pragma once
// The tree state of the storage folder: nav.txt over the default folding of
// the diary.

#include "app/notes_context.h"

namespace app {

void load_nav(NotesContext& notes);
void save_nav(const NotesContext& notes);

}  // namespace app
