// The steps of the progress bar over a migration: never ahead of the copies,
// one by one, and full only once the old files are gone.

#include "storage/migrate/progress_share.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using storage::share_progress;
using storage::steps_after_copies;
using storage::steps_after_removals;

// The steps shown over a whole run, one entry per copy and per removal.
std::vector<std::uint64_t> shown(std::uint64_t files, std::uint64_t removals) {
    const storage::ProgressShare share = share_progress(files);
    std::vector<std::uint64_t> out;
    for (std::uint64_t copied = 1; copied <= files; ++copied)
        out.push_back(steps_after_copies(share, copied));
    for (std::uint64_t removed = 1; removed <= removals; ++removed)
        out.push_back(steps_after_removals(share, removed, removals));
    return out;
}

}  // namespace

TEST(ProgressShare, SmallRunsShowEveryStepAndEndFull) {
    const struct {
        std::uint64_t files, removals;
        std::vector<std::uint64_t> steps;
    } cases[] = {
        {0, 0, {}},
        {0, 3, {0, 0, 0}},  // an empty folder: nothing to show
        {1, 1, {0, 1}},
        {3, 5, {1, 2, 2, 2, 2, 2, 2, 3}},
        {3, 0, {1, 2, 2}},  // all behind links: the worker fills the bar as it finishes
        {8, 8, {1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + " files, " + std::to_string(c.removals) + " removals");
        EXPECT_EQ(shown(c.files, c.removals), c.steps);
    }
}

TEST(ProgressShare, ALargeRunNeverRunsAheadAndTheRemovalMovesTheBar) {
    for (const std::uint64_t files : std::vector<std::uint64_t>{2, 9, 250, 10000}) {
        for (const std::uint64_t removals : std::vector<std::uint64_t>{1, files / 3 + 1, files + 270}) {
            SCOPED_TRACE(std::to_string(files) + " files, " + std::to_string(removals) + " removals");
            const storage::ProgressShare share = share_progress(files);
            std::uint64_t last = 0;
            for (std::uint64_t copied = 1; copied <= files; ++copied) {
                const std::uint64_t steps = steps_after_copies(share, copied);
                ASSERT_LE(steps, copied);
                ASSERT_GE(steps, last);
                last = steps;
            }
            const std::uint64_t after_copies = last;
            EXPECT_LT(after_copies, files);
            EXPECT_GE(after_copies, files - files / 8 - 1);  // most of the bar belongs to the copies
            for (std::uint64_t removed = 1; removed <= removals; ++removed) {
                const std::uint64_t steps = steps_after_removals(share, removed, removals);
                ASSERT_GE(steps, last);
                ASSERT_LE(steps, files);
                last = steps;
            }
            EXPECT_EQ(last, files);
            // The removal's steps are spread over it, not kept for its end.
            if (removals >= files / 8 && files >= 16) {
                EXPECT_GT(steps_after_removals(share, removals / 2, removals), after_copies);
                EXPECT_LT(steps_after_removals(share, removals / 2, removals), files);
            }
        }
    }
    // Counts far beyond any folder do not overflow.
    const storage::ProgressShare huge = share_progress(UINT64_MAX);
    EXPECT_LE(steps_after_copies(huge, UINT64_MAX - 1), UINT64_MAX - 1);
    EXPECT_EQ(steps_after_removals(huge, UINT64_MAX - 1, UINT64_MAX), UINT64_MAX - 1);
}
