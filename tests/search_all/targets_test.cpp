/*
 * Checks on real files which notes a search visits, in which order, and what a search of the whole
 * storage reports. The fixture writes the notes into a temporary folder and then opens a storage
 * on it. kOrder is the expected order; the first test compares the targets with it, the second the
 * documents of the hits.
 */
#include "search_all/targets.h"

#include <windows.h>

#include <chrono>

#include <gtest/gtest.h>

#include "support/fixture.h"
#include "sys/handle.h"

namespace {

namespace fs = std::filesystem;
using storage::DocId;
using testing_support::write_file;

// Diary days of three months, a topic tree with open and closed topics at
// two levels, and two memos of different ages. Every note holds "Needle".
class SearchTargets : public ::testing::Test {
protected:
    void SetUp() override {
        note("diary/2023/12/2023-12-31.txt", "old year needle");
        note("diary/2024/03/2024-03-05.txt", "march\nNEEDLE here");
        note("diary/2024/01/2024-01-02.txt", "needle");
        note("topics/Alpha.txt", "alpha needle");
        note("topics/Alpha/A1.txt", "a1 needle");
        note("topics/Alpha/A1/A1x.txt", "deep needle");
        note("topics/Alpha/Closed/2024/Q1/A2.txt", "closed child needle");
        note("topics/Closed/2023/Q4/Zed.txt", "closed top needle");
        note("memos/new.txt", "new memo needle");
        note("memos/old.txt", "old memo needle");
        // Memos are listed newest first. Files written one right after the other could have nearly
        // equal times, so both ages are set from one reading of the clock.
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(dir / "memos/old.txt", now - std::chrono::hours(48));
        fs::last_write_time(dir / "memos/new.txt", now - std::chrono::hours(1));
        auto opened = storage::open_storage(dir.path());
        ASSERT_TRUE(opened.ok()) << opened.error().text();
        store = *opened;
    }

    void note(std::string_view relative, std::string_view text) { write_file(dir / relative, text); }

    // One storage stands in for all three places.
    [[nodiscard]] search_all::SearchStores stores() const { return {store, store, store}; }

    testing_support::TempDir dir;
    storage::Storage store;
};

// Diary days run from newest to oldest. A topic comes before its children, and closed topics
// follow the open ones of their level. The Closed, year and quarter folders are not part of a
// topic's name: Alpha/Closed/2024/Q1/A2.txt is Alpha, A2.
const std::vector<DocId> kOrder = {
    DocId::diary({2024, 3, 5}),
    DocId::diary({2024, 1, 2}),
    DocId::diary({2023, 12, 31}),
    DocId::topic({"Alpha"}),
    DocId::topic({"Alpha", "A1"}),
    DocId::topic({"Alpha", "A1", "A1x"}),
    DocId::topic({"Alpha", "A2"}),
    DocId::topic({"Zed"}),
    DocId::memo("new"),
    DocId::memo("old"),
};

TEST_F(SearchTargets, ListsDiaryTopicsAndMemosInSearchOrder) {
    std::vector<DocId> docs;
    for (const auto& target : search_all::search_targets(stores())) {
        docs.push_back(target.doc);
        EXPECT_TRUE(fs::is_regular_file(target.path)) << target.path;
    }
    EXPECT_EQ(docs, kOrder);
}

TEST_F(SearchTargets, SearchesEveryNoteAndCountsThoseThatCannotBeRead) {
    // The word is still in the text, but the two bytes after it are never valid UTF-8, so the note
    // counts as unreadable and gives no hit.
    note("diary/2024/01/2024-01-02.txt", "needle \xC0\xAF not utf-8");
    // Another program holds this one without sharing it.
    const sys::UniqueKernelHandle held(CreateFileW((dir / "topics/Alpha/A1/A1x.txt").c_str(), GENERIC_READ, 0,
                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // If the file could not be opened, nothing would block the search from reading it. The handle
    // is closed at the end of the test body, before the fixture and its folder go.
    ASSERT_TRUE(held);
    const search_all::SearchRun run = search_all::search_storage(stores(), "  needle ");
    // Ten notes, less the malformed one and the one held open.
    EXPECT_EQ(run.docs_scanned, 8u);
    EXPECT_EQ(run.unreadable, 2u);
    EXPECT_FALSE(run.truncated);
    std::vector<DocId> docs;
    for (const auto& hit : run.hits) docs.push_back(hit.doc);
    // Each readable note has exactly one matching line, so the hits follow kOrder without the two
    // unreadable notes.
    std::vector<DocId> expected = kOrder;
    std::erase(expected, DocId::diary({2024, 1, 2}));
    std::erase(expected, DocId::topic({"Alpha", "A1", "A1x"}));
    EXPECT_EQ(docs, expected);
    EXPECT_EQ(run.hits[0].line, 1u);
    EXPECT_EQ(run.hits[0].snippet, "NEEDLE here");
}

}  // namespace
