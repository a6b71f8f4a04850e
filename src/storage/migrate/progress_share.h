#pragma once
// How far the progress bar may stand during a migration. The bar counts
// files and the old files go only after the last copy: were every copy shown
// at once, the bar would stand full while they are removed. So the copies
// move the bar over all but the last steps, and the removal shows those.
// No step is ever shown before its file was copied. Pure.

#include <cstdint>

namespace storage {

struct ProgressShare {
    std::uint64_t files = 0;      // the bar's total
    std::uint64_t held_back = 0;  // the steps the removal shows
};

[[nodiscard]] ProgressShare share_progress(std::uint64_t files);
// The steps to show once `copied` files are copied.
[[nodiscard]] std::uint64_t steps_after_copies(const ProgressShare& share, std::uint64_t copied);
// The steps to show once every file is copied and `removed` of the
// `removals` of the old files are done.
[[nodiscard]] std::uint64_t steps_after_removals(const ProgressShare& share, std::uint64_t removed,
                                                 std::uint64_t removals);

}  // namespace storage
