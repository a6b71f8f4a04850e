#pragma once
// Emphasis between "*" (italic), "**" (bold) and "***" (both) on one line.

#include <cstddef>
#include <vector>

#include "editor/layout/visual_line.h"

namespace editor {

// `stars` holds the character offsets of every "*" of a line of `length`
// characters, in order. The runs cover the whole line; none for an empty line.
[[nodiscard]] std::vector<StyleRun> emphasis_runs(const std::vector<std::size_t>& stars, std::size_t length);
// The same into `runs` (emptied first), which keeps its memory.
void emphasis_runs(const std::vector<std::size_t>& stars, std::size_t length, std::vector<StyleRun>& runs);

}  // namespace editor
