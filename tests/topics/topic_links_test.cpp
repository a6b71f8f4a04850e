/*
 * Checks how topic walks, counting, pruning and moves deal with symbolic links, above all that
 * nothing behind a link is removed or moved. Each test works in its own subfolder of base_, with
 * outside holding the folders whose contents have to survive. The prune and move tests change
 * their trees, so these must be laid out again before another run.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "storage/topics/topic_ops.h"
#include "storage/topics/topic_path_ops.h"
#include "storage/topics/topic_tree.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using storage::TopicPath;

namespace {

// Unix symbolic links made by ctest before the run (Wine cannot make them);
// the Z: drive maps the Unix root.
class TopicLinks : public ::testing::Test {
protected:
    void SetUp() override {
        const char* value = std::getenv("VELLORAN_TEST_LINKS");
        if (value == nullptr || *value != '/') GTEST_SKIP() << "VELLORAN_TEST_LINKS is set by ctest";
        // Under Wine /tmp/links becomes Z:\tmp\links, a path the Windows file calls accept.
        std::string text = std::string("Z:") + value;
        for (char& c : text) {
            if (c == '/') c = '\\';
        }
        base_ = base::utf8::to_path(text);
    }
    storage::Storage open(const wchar_t* name) {
        auto opened = storage::open_storage(base_ / name);
        EXPECT_TRUE(opened.ok());
        // The value is taken only on success; otherwise the failure is recorded and an empty
        // Storage lets the test go on.
        return opened.ok() ? std::move(opened).value() : storage::Storage{};
    }
    fs::path base_;
};

}  // namespace

TEST_F(TopicLinks, AWalkThroughALinkLoopEnds) {
    const storage::Storage s = open(L"loop");
    std::vector<std::pair<TopicPath, fs::path>> all;
    storage::list_all_topics(s, {}, all);
    std::vector<std::string> got;
    for (const auto& [p, f] : all) got.push_back(storage::display_topic_path(p));
    // A/B links back to A: its target is walked once, then the loop ends.
    EXPECT_EQ(got, (std::vector<std::string>{"A", "A/B", "A/B/B"}));

    std::vector<TopicPath> subtree;
    storage::collect_subtree_topics(s, {"A"}, subtree);
    // The walk gives A, A/B and A/B/B; the count below stops at A and A/B, because the subtopic
    // folder of A/B is the link.
    EXPECT_EQ(subtree.size(), 3u);
    // Counting does not enter links at all.
    EXPECT_EQ(storage::count_subtree_topics(s.root, {"A"}), 2u);
}

TEST_F(TopicLinks, PruningNeverEntersALink) {
    // remove/tree/outside-link points at a folder holding an empty folder.
    storage::remove_empty_subdirs(base_ / L"prune");
    storage::prune_empty_dirs_up(base_ / L"prune" / L"topics" / L"gone", base_ / L"prune" / L"topics");
    // Pruning that followed the link would find this folder empty and delete it.
    EXPECT_TRUE(sys::is_folder(base_ / L"outside" / L"victim" / L"empty"));
    EXPECT_TRUE(sys::exists(base_ / L"prune" / L"topics" / L"link"));
    EXPECT_FALSE(sys::exists(base_ / L"prune" / L"topics" / L"gone"));
}

TEST_F(TopicLinks, ALinkedSubtopicFolderIsNeverMovedNorWhatItPointsAt) {
    const storage::Storage s = open(L"move");
    auto moved = storage::move_topic(s, {"T"}, {"Target"});
    ASSERT_TRUE(moved.ok()) << moved.error().text();
    EXPECT_EQ(moved.value(), (TopicPath{"Target", "T"}));
    EXPECT_TRUE(sys::is_file(s.root / L"topics" / L"Target" / L"T.txt"));
    EXPECT_FALSE(sys::exists(s.root / L"topics" / L"Target" / L"T"));
    // The link stays under its old name, while T.txt alone moves to Target.
    const auto a = sys::attributes(s.root / L"topics" / L"T");
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(a->link);
    EXPECT_TRUE(sys::is_file(base_ / L"outside" / L"mover" / L"keep.txt"));
}
