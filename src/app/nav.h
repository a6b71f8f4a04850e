#pragma once
// The tree state of the storage folder in the AppState: nav.txt over the
// default folding of the diary.

#include "app/notes_context.h"

namespace app {

// Takes the diary days the tidy pass listed when it has them, else lists.
void load_nav(NotesContext& notes);
void save_nav(const NotesContext& notes);

}  // namespace app
