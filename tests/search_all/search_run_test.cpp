/*
 * Checks a search over several documents without touching the disk, and the storing of its result
 * in the dialog's state. memos turns names into targets, and FakeFiles supplies a reader that
 * looks those names up and records each request. Comparing that record with the counters of the
 * SearchRun shows when a document was read, skipped or never asked for.
 */
#include "search_all/search_run.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using search_all::SearchRun;
using search_all::SearchTarget;
using storage::DocId;

// Files by name; a name that is missing cannot be read. Counts the reads.
struct FakeFiles {
    std::map<std::string, std::string> files;
    std::vector<std::string> read;

    // The returned function keeps a pointer to this object, which must therefore outlive the
    // search. The path is recorded before the lookup, so failed reads appear in `read` too.
    search_all::ReadFile reader() {
        return [this](const fs::path& path, std::string& out) -> std::error_code {
            read.push_back(path.string());
            const auto it = files.find(path.string());
            if (it == files.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
            out = it->second;
            return {};
        };
    }
};

// The name serves as document name and as path, so it is also the key that FakeFiles looks up.
std::vector<SearchTarget> memos(const std::vector<std::string>& names) {
    std::vector<SearchTarget> out;
    for (const auto& name : names) out.push_back({DocId::memo(name), fs::path(name)});
    return out;
}

std::string lines(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += line;
        out += '\n';
    }
    return out;
}

TEST(SearchRun, ReadsEveryTargetInOrderAndCountsWhatCannotBeRead) {
    FakeFiles fake;
    // "missing" has no entry and "bad" is not valid UTF-8; both count as unreadable. That leaves
    // three of five as scanned, including "c", which has no match.
    fake.files = {{"a", "Alpha abc"}, {"bad", "abc \xFF"}, {"c", "none"}, {"d", "x\nABC"}};
    const SearchRun run =
        search_all::search_documents(memos({"a", "missing", "bad", "c", "d"}), "abc", fake.reader());
    EXPECT_EQ(fake.read, (std::vector<std::string>{"a", "missing", "bad", "c", "d"}));
    EXPECT_EQ(run.docs_scanned, 3u);
    EXPECT_EQ(run.unreadable, 2u);
    EXPECT_FALSE(run.truncated);
    ASSERT_EQ(run.hits.size(), 2u);
    EXPECT_EQ(run.hits[0].doc, DocId::memo("a"));
    // Columns count from zero: "Alpha" and the space take 0 to 5.
    EXPECT_EQ(run.hits[0].column, 6u);
    EXPECT_EQ(run.hits[1].doc, DocId::memo("d"));
    EXPECT_EQ(run.hits[1].line, 1u);
}

TEST(SearchRun, ABlankQueryReadsNothing) {
    // The last query is U+3000, the ideographic space. The document consists of white space, so a
    // query left untrimmed could match it.
    for (const char* query : {"", " \t ", "\xE3\x80\x80"}) {
        FakeFiles fake;
        fake.files = {{"a", " \t "}};
        const SearchRun run = search_all::search_documents(memos({"a"}), query, fake.reader());
        EXPECT_TRUE(fake.read.empty()) << query;
        EXPECT_EQ(run.docs_scanned, 0u);
        EXPECT_EQ(run.unreadable, 0u);
        EXPECT_TRUE(run.hits.empty());
        EXPECT_FALSE(run.truncated);
    }
}

TEST(SearchRun, StopsReadingAtTheFiveHundredthHit) {
    // 25 documents of 20 hits make 500; the 26th would match too but is never read.
    struct Case {
        const char* name;
        int documents;
        std::size_t read;
    };
    // A document gives at most 20 hits, so 500 are reached after 500 / 20 = 25 documents, m0 to
    // m24.
    for (const Case c : {Case{"more documents than the limit needs", 30, 25},
                         Case{"the limit is reached by the last document", 25, 25}}) {
        FakeFiles fake;
        std::vector<std::string> names;
        for (int i = 0; i < c.documents; ++i) {
            names.push_back(std::string("m").append(std::to_string(i)));
            fake.files[names.back()] = lines("hit", 30);
        }
        const SearchRun run = search_all::search_documents(memos(names), "HIT", fake.reader());
        EXPECT_EQ(fake.read.size(), c.read) << c.name;
        EXPECT_EQ(run.hits.size(), 500u) << c.name;
        EXPECT_EQ(run.docs_scanned, 25u) << c.name;
        // Reaching the limit counts as truncated even when no document is left to read.
        EXPECT_TRUE(run.truncated) << c.name;
        EXPECT_EQ(run.hits.back().doc, DocId::memo("m24")) << c.name;
        EXPECT_EQ(run.hits.back().line, 19u) << c.name;
    }
}

TEST(SearchRun, StoringARunKeepsTheQueryAsTyped) {
    search_all::SearchAllState state;
    state.query = " Abc ";
    state.current = 7;
    SearchRun run;
    run.hits.resize(3);
    run.docs_scanned = 12;
    run.unreadable = 1;
    run.truncated = true;
    search_all::store_run(state, run, state.query);
    EXPECT_EQ(state.query, " Abc ");
    EXPECT_EQ(state.last_query, " Abc ");
    EXPECT_EQ(state.hits.size(), 3u);
    // The old index 7 would point beyond the three new hits, so storing a run goes back to the
    // first.
    EXPECT_EQ(state.current, 0u);
    EXPECT_EQ(state.docs_scanned, 12u);
    EXPECT_EQ(state.unreadable, 1u);
    EXPECT_TRUE(state.truncated);
    EXPECT_TRUE(state.searched);
}

}  // namespace
