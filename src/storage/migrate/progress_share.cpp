#include "storage/migrate/progress_share.h"

#include <algorithm>

namespace storage {
namespace {

using Wide = unsigned __int128;

// a × b ÷ c without overflow, rounded down or up.
std::uint64_t scaled_down(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    return static_cast<std::uint64_t>(Wide{a} * b / c);
}
std::uint64_t scaled_up(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    return static_cast<std::uint64_t>((Wide{a} * b + c - 1) / c);
}

}  // namespace

ProgressShare share_progress(std::uint64_t files) {
    // Removing a file costs about an eighth of copying one of a few pages.
    return {files, files == 0 ? 0 : std::max<std::uint64_t>(1, files / 8)};
}

std::uint64_t steps_after_copies(const ProgressShare& share, std::uint64_t copied) {
    if (share.files == 0) return 0;
    copied = std::min(copied, share.files);
    // Up, so that the first copy already shows; never more than were copied.
    return scaled_up(copied, share.files - share.held_back, share.files);
}

std::uint64_t steps_after_removals(const ProgressShare& share, std::uint64_t removed,
                                   std::uint64_t removals) {
    const std::uint64_t copies_part = share.files - share.held_back;
    if (removed >= removals) return share.files;
    return copies_part + scaled_down(removed, share.held_back, removals);
}

}  // namespace storage
