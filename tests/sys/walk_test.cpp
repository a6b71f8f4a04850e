/*
 * Checks the folder walk: which entries it reports, in which order, when it goes through links and
 * what an unreadable folder does to it. Visitors record each step as text relative to the root,
 * and their return value tells the walk whether to enter a folder. Two kinds of walk are compared:
 * sys::walk passes over a folder it cannot list, while sys::walk_until_unreadable stops and hands
 * back the folder with its error. Failures are armed by the number of the listing that is to fail.
 * Tests that need links take them from a folder named by an environment variable and are skipped
 * without it.
 */
#include "sys/walk.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "support/fixture.h"
#include "sys/faults.h"

namespace fs = std::filesystem;

namespace {

// The defaulted comparison takes in both fields, so an entry with the right path but the wrong
// link mark is a mismatch.
struct Seen {
    std::string path;  // relative, with '/'
    bool through_link = false;
    bool operator==(const Seen&) const = default;
};

// Every entry the walk reports, in its order; folders named "skip" are not entered.
std::vector<Seen> walk(const fs::path& root, sys::Links links) {
    std::vector<Seen> out;
    // The visitor returns false for "skip" after recording it, so the folder itself is in the
    // result and its content is not.
    sys::walk(root, links, [&](const sys::WalkStep& step) {
        std::string relative = base::utf8::from_path(step.entry.path.lexically_relative(root));
        std::replace(relative.begin(), relative.end(), '\\', '/');
        out.push_back({relative, step.through_link});
        return step.entry.name.native() != L"skip";
    });
    return out;
}

// Gives '/' as the separator, so that the expected texts need no escaped backslashes.
std::string relative_text(const fs::path& path, const fs::path& root) {
    std::string relative = base::utf8::from_path(path.lexically_relative(root));
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
}

// Drops the link marks and the order, for checks where the order among siblings must not matter.
std::vector<std::string> sorted_paths(const std::vector<Seen>& seen) {
    std::vector<std::string> out;
    for (const Seen& s : seen) out.push_back(s.path);
    std::sort(out.begin(), out.end());
    return out;
}

// Under Wine drive Z: stands for the Unix root, so "/tmp/x" becomes "Z:\tmp\x". The path is empty
// when the variable is unset or does not start with '/', and the tests then skip.
fs::path link_fixtures() {
    const char* value = std::getenv("VELLORAN_TEST_LINKS");
    if (value == nullptr || *value != '/') return {};
    std::string text = std::string("Z:") + value;
    std::replace(text.begin(), text.end(), '/', '\\');
    return base::utf8::to_path(text);
}

}  // namespace

TEST(Walk, DepthFirstEnteringOnlyTheFoldersAskedFor) {
    testing_support::TempDir dir;
    testing_support::write_file(dir / "a/b/c.txt", "");
    testing_support::write_file(dir / "a/d.txt", "");
    testing_support::write_file(dir / "skip/hidden.txt", "");
    testing_support::write_file(dir / "日记.txt", "");
    const std::vector<Seen> seen = walk(dir.path(), sys::Links::never);
    EXPECT_EQ(sorted_paths(seen),
              (std::vector<std::string>{"a", "a/b", "a/b/c.txt", "a/d.txt", "skip", "日记.txt"}));
    // A folder's entries come right after it, before anything that follows it.
    const auto at = [&](const char* path) {
        // A path that was not reported would give seen.size(), but the comparison above has
        // already shown that all six are there.
        return std::find(seen.begin(), seen.end(), Seen{path, false}) - seen.begin();
    };
    // The folder a/b holds one file, so that file must be the very next entry.
    EXPECT_EQ(at("a/b/c.txt"), at("a/b") + 1);
    EXPECT_LT(at("a"), at("a/d.txt"));
    EXPECT_LT(at("a"), at("a/b"));
    // This kind of walk has no way to report an error: a missing root simply yields nothing.
    EXPECT_TRUE(walk(dir / "missing", sys::Links::follow).empty());
}

TEST(Walk, ALinkIsEnteredOnlyWhenFollowedAndNeverInALoop) {
    const fs::path base = link_fixtures();
    if (base.empty()) GTEST_SKIP() << "VELLORAN_TEST_LINKS is set by ctest";
    // diary/linked points outside; entries found through it say so.
    const fs::path diary = base / L"diarylink" / L"diary";
    // The link is listed like an entry of the folder, but what lies behind it is not.
    const std::vector<Seen> kept_out = walk(diary, sys::Links::never);
    EXPECT_EQ(sorted_paths(kept_out), (std::vector<std::string>{"2024-01-02.txt", "linked"}));
    EXPECT_TRUE(std::none_of(kept_out.begin(), kept_out.end(), [](const Seen& s) { return s.through_link; }));
    std::vector<Seen> followed = walk(diary, sys::Links::follow);
    std::sort(followed.begin(), followed.end(), [](const Seen& a, const Seen& b) { return a.path < b.path; });
    // The mark belongs to what is found behind the link; "linked" itself lies in the diary and
    // stays unmarked.
    EXPECT_EQ(followed, (std::vector<Seen>{
                            {"2024-01-02.txt", false}, {"linked", false}, {"linked/2024-01-01.txt", true}}));
    // topics/A/B points back to A: the walk does not go round.
    EXPECT_EQ(sorted_paths(walk(base / L"loop" / L"topics", sys::Links::follow)),
              (std::vector<std::string>{"A", "A.txt", "A/B", "A/B.txt"}));
}

TEST(Walk, AnUnreadableFolderIsPassedOverOrEndsTheWalkThatAsksForIt) {
    testing_support::TempDir dir;
    testing_support::write_file(dir / "a/inner.txt", "");
    testing_support::write_file(dir / "b/inner.txt", "");
    testing_support::write_file(dir / "top.txt", "");
    // A failed ASSERT returns from the test at once; the destructor still disarms, so no armed
    // failure reaches the next test.
    struct Guard {
        ~Guard() { sys::faults::disarm(); }
    } guard;
    // The second listing is that of the first folder entered, whichever it is.
    sys::faults::arm({{sys::faults::Op::list, 2}});
    std::vector<std::string> passed_over;
    sys::walk(dir.path(), sys::Links::never, [&](const sys::WalkStep& step) {
        passed_over.push_back(relative_text(step.entry.path, dir.path()));
        return true;
    });
    // Four entries are a, b, top.txt and the inner.txt of the one folder that could be read.
    ASSERT_EQ(passed_over.size(), 4u);
    // Listing 1 is the root's, and listing 2 belongs to the first folder reported. That is entry
    // 0, or entry 1 when top.txt happens to come first.
    const std::string unreadable = passed_over[0] == "top.txt" ? passed_over[1] : passed_over[0];
    EXPECT_EQ(std::count(passed_over.begin(), passed_over.end(), unreadable + "/inner.txt"), 0);

    // Armed again so that the same folder fails, this time under the walk that stops.
    sys::faults::arm({{sys::faults::Op::list, 2}});
    std::vector<std::string> seen;
    const auto failure =
        sys::walk_until_unreadable(dir.path(), sys::Links::never, [&](const sys::WalkStep& step) {
            seen.push_back(relative_text(step.entry.path, dir.path()));
            return true;
        });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->folder, dir / unreadable);
    EXPECT_EQ(failure->error.value(), ERROR_ACCESS_DENIED);  // the seam's usual failure
    // Nothing after the unreadable folder is visited.
    ASSERT_FALSE(seen.empty());
    // A folder is reported before its listing is tried, so the unreadable one is still the last
    // entry seen.
    EXPECT_EQ(seen.back(), unreadable);

    // Now the root's own listing fails, before there is anything to visit.
    sys::faults::arm({{sys::faults::Op::list, 1}});
    const auto root_failure =
        sys::walk_until_unreadable(dir.path(), sys::Links::never, [](const sys::WalkStep&) {
            ADD_FAILURE() << "an unreadable root has no entries";
            return true;
        });
    ASSERT_TRUE(root_failure);
    EXPECT_EQ(root_failure->folder, dir.path());
    sys::faults::disarm();
    // With nothing armed the walk reaches its end and gives back no failure.
    EXPECT_FALSE(
        sys::walk_until_unreadable(dir.path(), sys::Links::never, [](const sys::WalkStep&) { return true; }));
    // A missing root counts as unreadable here, where sys::walk just reports nothing.
    EXPECT_TRUE(sys::walk_until_unreadable(dir / "missing", sys::Links::never,
                                           [](const sys::WalkStep&) { return true; }));
}

TEST(Walk, TheWalkThatStopsHearsOfEachLinkItFollowsButNotOfALoop) {
    const fs::path base = link_fixtures();
    if (base.empty()) GTEST_SKIP() << "VELLORAN_TEST_LINKS is set by ctest";
    const auto followed = [](const fs::path& root) {
        std::vector<std::string> out;
        // The last argument is a second callback, which hears of each link as it is followed. A
        // link that was itself found behind another would carry the " (behind)" suffix.
        const auto failure = sys::walk_until_unreadable(
            root, sys::Links::follow, [](const sys::WalkStep&) { return true; },
            [&](const sys::WalkStep& step) {
                out.push_back(relative_text(step.entry.path, root) + (step.through_link ? " (behind)" : ""));
            });
        EXPECT_FALSE(failure);
        return out;
    };
    EXPECT_EQ(followed(base / L"diarylink" / L"diary"), std::vector<std::string>{"linked"});
    // topics/A/B points back to A and is never followed.
    EXPECT_TRUE(followed(base / L"loop" / L"topics").empty());
}
