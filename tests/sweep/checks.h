#pragma once
// What must hold of a world after an operation was stopped or failed and the
// storage folder was opened again; each fault found is one line of text.

#include <string>
#include <vector>

#include "sweep/world.h"

namespace sweep {

// Each note holds its old or its new text, whole; no file of zeros; meta.txt
// and snapshots.log load; no image lost while a note refers to it.
[[nodiscard]] std::vector<std::string> check_invariants(World& world);
// The operation ran to its end: every note at its new place with its new text.
[[nodiscard]] std::vector<std::string> check_new_state(World& world);

}  // namespace sweep
