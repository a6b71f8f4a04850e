/*
 * Checks the texts that present search results: the row of a hit, the counter and the status line.
 * Each is computed from a SearchHit or a SearchAllState filled in by hand, so no search runs. The
 * interface language is shared by the whole process, so table rows set it before asking for a text
 * and the fixture puts the old one back after each test.
 */
#include "search_all/rows.h"

#include <gtest/gtest.h>

#include "i18n/texts.h"

namespace {

using search_all::SearchAllState;
using search_all::SearchHit;
using storage::DocId;

class SearchRows : public ::testing::Test {
protected:
    void TearDown() override { i18n::set_ui_language(saved_); }
    // Read while the fixture is constructed, which is before the test body can change the
    // language.
    const std::uint8_t saved_ = i18n::UI_LANGUAGE.load();
};

TEST_F(SearchRows, RowsNameTheDocumentAndCountLinesFromOne) {
    struct Case {
        std::uint8_t language;
        SearchHit hit;
        const char* row;
    };
    // Stored lines count from zero, so 41 is shown as 42. A topic shows its path joined by slashes
    // without a kind in front, and the column is not shown.
    const Case cases[] = {
        {1, {"a b", DocId::diary({2024, 3, 5}), 0, 0}, "Diary 2024-03-05 · line 1    a b"},
        {1, {"x", DocId::topic({"工作", "计划"}), 41, 2}, "工作/计划 · line 42    x"},
        {1, {"中文", DocId::memo("想法"), 9, 0}, "Memo 想法 · line 10    中文"},
        {0, {"a b", DocId::diary({2024, 3, 5}), 0, 0}, "日记 2024-03-05 · 第 1 行    a b"},
        {0, {"x", DocId::topic({"Plan"}), 41, 2}, "Plan · 第 42 行    x"},
        {0, {"中文", DocId::memo("想法"), 9, 0}, "备忘 想法 · 第 10 行    中文"},
    };
    for (const auto& c : cases) {
        i18n::set_ui_language(c.language);
        EXPECT_EQ(search_all::hit_row(c.hit), c.row);
    }
}

TEST_F(SearchRows, CounterShowsTheCurrentHitClampedToTheList) {
    SearchAllState state;
    EXPECT_EQ(search_all::hit_counter(state), "0");
    state.hits.resize(3);
    EXPECT_EQ(search_all::hit_counter(state), "1/3");
    // Index 9 lies beyond three hits and is shown as the last one, 3/3; index 0 above is shown as
    // 1/3.
    state.current = 9;
    EXPECT_EQ(search_all::hit_counter(state), "3/3");
}

TEST_F(SearchRows, StatusAddsUnreadableTruncatedAndNoMatches) {
    struct Case {
        std::uint8_t language;
        bool searched;
        std::size_t hits;
        std::uint64_t scanned, unreadable;
        bool truncated;
        const char* status;
    };
    // Before a search the status is empty, which differs from a search that scanned nothing. The
    // unreadable part appears only when its count is not zero, and the no-match part only when
    // there are no hits.
    const Case cases[] = {
        {1, false, 0, 0, 0, false, ""},
        {1, true, 0, 0, 0, false, "Scanned 0 docs · 0 hits No matches"},
        {1, true, 0, 12, 0, false, "Scanned 12 docs · 0 hits No matches"},
        {1, true, 3, 12, 0, false, "Scanned 12 docs · 3 hits"},
        {1, true, 0, 4, 2, false, "Scanned 4 docs · 0 hits; 2 unreadable No matches"},
        {1, true, 500, 30, 1, true,
         "Scanned 30 docs · 500 hits; 1 unreadable(too many results; showing the first 500)"},
        {0, true, 0, 12, 0, false, "扫描 12 个文档 · 命中 0 条 没有找到匹配"},
        {0, true, 500, 30, 2, true,
         "扫描 30 个文档 · 命中 500 条，2 个读取失败（结果过多，只显示前 500 条）"},
    };
    for (const auto& c : cases) {
        i18n::set_ui_language(c.language);
        SearchAllState state;
        state.searched = c.searched;
        // Only the number of hits matters here, so empty ones will do.
        state.hits.resize(c.hits);
        state.docs_scanned = c.scanned;
        state.unreadable = c.unreadable;
        state.truncated = c.truncated;
        EXPECT_EQ(search_all::search_status(state), c.status);
    }
}

}  // namespace
