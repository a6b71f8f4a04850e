/*
 * Checks that memoized topic and diary rows stay equal to rows built from nothing. The fixture
 * holds everything the rows depend on, and a test changes one part at a time and asks the same
 * memo again. For topics the comparison rows come from an empty cache that reads the folders anew,
 * so neither a stale memo nor a stale listing can hide. The second test swaps the storage folder
 * under the same memo and cache.
 */
#include "ui/nav/rows_memo.h"

#include <functional>

#include <gtest/gtest.h>

#include "nav_fixture.h"

namespace {

// The kept rows must equal rows built afresh after every kind of change.
class RowsMemo : public topic_test::StorageTest {
protected:
    // Must be called again after each change. The cache, storage, fold state and open document are
    // passed as pointers to the fixture's members, but the flags and numbers are copied.
    ui::nav::TopicRowInputs inputs() {
        ui::nav::TopicRowInputs in;
        in.cache = &cache_;
        in.topics = &storage_;
        in.nav = &nav_;
        in.topics_closed_expanded = closed_expanded_;
        // Points into open_, so the result must not be used after open_ is given another document.
        in.open_doc = open_ ? &*open_ : nullptr;
        in.text = text_;
        in.cursor = cursor_;
        in.row_h = row_h_;
        in.small_row_h = 20;
        return in;
    }
    // Adds text and height to the short form, so that changes of language or row height show up in
    // the comparison.
    static std::vector<std::string> full(const std::vector<ui::nav::NavRow>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(nav_test::describe(row) + "|" + row.text + "|" + std::to_string(row.height));
        return out;
    }

    nav_test::English english_;
    ui::nav::RowCache cache_;
    ui::nav::TopicRowsMemo memo_;
    storage::NavState nav_;
    bool closed_expanded_ = false;
    std::optional<storage::DocId> open_;
    std::string text_;
    std::uint64_t cursor_ = 0;
    std::int32_t row_h_ = 30;
};

}  // namespace

TEST_F(RowsMemo, KeptTopicRowsMatchFreshRowsAfterEveryChange) {
    file("topics/A.txt");
    file("topics/A/B.txt");
    file("topics/A/C.txt");
    file("topics/Closed/2024/Q1/D.txt");
    open_ = storage::DocId::topic({"A", "B"});
    text_ = "# One\n## Two\n";

    // The steps build on each other, and their order matters: "nothing changed" needs rows already
    // kept, and "the topic back" needs another document opened before it. At caret 7 the second
    // heading is current because "# One" and its line feed take offsets 0 to 5.
    struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"first paint", [] {}},
        {"nothing changed", [] {}},
        {"caret moves onto the second heading", [&] { cursor_ = 7; }},
        {"a heading typed", [&] { text_ += "### Three\n"; }},
        {"every heading removed",
         [&] {
             text_ = "plain";
             cursor_ = 0;
         }},
        {"headings back", [&] { text_ = "# X\n"; }},
        {"a topic collapsed", [&] { nav_.collapsed.insert("A"); }},
        {"expanded again", [&] { nav_.collapsed.erase("A"); }},
        {"top-level closed group opened", [&] { closed_expanded_ = true; }},
        {"another topic opened",
         [&] {
             open_ = storage::DocId::topic({"A", "C"});
         }},
        {"a diary day opened",
         [&] {
             open_ = storage::DocId::diary({2024, 1, 1});
         }},
        {"the topic back",
         [&] {
             open_ = storage::DocId::topic({"A", "B"});
         }},
        {"Chinese texts", [&] { i18n::set_ui_language(0); }},
        {"row height", [&] { row_h_ = 40; }},
        {"a topic created by the program",
         [&] {
             // No folder watch runs in this fixture, so the call that follows is what tells the
             // cache about the new file.
             file("topics/A/E.txt");
             ui::nav::forget_topic_listings(cache_);
         }},
    };
    for (const Step& step : steps) {
        step.change();
        // Turned into strings at once, so the comparison does not depend on the memo's rows
        // staying unchanged.
        const auto kept = full(ui::nav::memo_topic_rows(memo_, inputs()));
        ui::nav::RowCache fresh_cache;
        ui::nav::TopicRowInputs in = inputs();
        in.cache = &fresh_cache;
        EXPECT_EQ(kept, full(ui::nav::build_topics_section_rows(in))) << step.name;
    }
}

TEST_F(RowsMemo, RowsOfAnotherStorageFolderAreNotKept) {
    file("topics/A.txt");
    // The root row and A.
    EXPECT_EQ(ui::nav::memo_topic_rows(memo_, inputs()).size(), 2u);
    testing_support::TempDir other;
    auto opened = storage::open_storage(other.path());
    ASSERT_TRUE(opened.ok());
    ui::nav::TopicRowInputs in = inputs();
    in.topics = &*opened;
    // The other folder has no topics, so only the root row is left. Memo and cache are the same as
    // before; just the storage pointer differs.
    EXPECT_EQ(ui::nav::memo_topic_rows(memo_, in).size(), 1u);

    testing_support::write_file(other / "diary/2024/01/2024-01-01.txt", "x");
    ui::nav::DiaryRowsMemo diary;
    EXPECT_TRUE(ui::nav::memo_diary_rows(diary, cache_, storage_, nav_, std::nullopt, 30).empty());
    // The year, its month and its day, which is why the open day is looked for at index 2 below.
    EXPECT_EQ(ui::nav::memo_diary_rows(diary, cache_, *opened, nav_, std::nullopt, 30).size(), 3u);
    // The open day and the folding are part of what the rows show.
    EXPECT_TRUE(
        ui::nav::memo_diary_rows(diary, cache_, *opened, nav_, base::datetime::Date{2024, 1, 1}, 30)[2]
            .current);
    nav_.collapsed.insert("diary::2024");
    // Folding the year hides its month and day, so a memo that overlooked the fold state would
    // still give three rows.
    EXPECT_EQ(ui::nav::memo_diary_rows(diary, cache_, *opened, nav_, std::nullopt, 30).size(), 1u);
}
