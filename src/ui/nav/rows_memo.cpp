/*
 * Hands out the navigation rows of the last build again while their inputs compare equal. The
 * topic side first brings the parsed headings up to date, then compares: on a match it at most
 * swaps the outline rows in place, otherwise it rebuilds everything and records what the rows were
 * built from. The diary side either reuses its whole list or rebuilds it. Both return a reference
 * into the memo, so a later call may change the rows behind it.
 */
#include "ui/nav/rows_memo.h"

#include "i18n/texts.h"

namespace ui::nav {
namespace {

// Text and caret are not compared here: within the same open topic they affect only the outline
// rows, which refresh_outlines replaces. A disabled cache answers false, so each call then
// rebuilds.
bool same_inputs(const TopicRowsMemo& memo, const TopicRowInputs& in,
                 const std::optional<storage::DocId>& open) {
    return memo.valid && in.cache->enabled && memo.root == in.topics->root &&
           memo.generation == in.cache->topics_generation && memo.language == i18n::UI_LANGUAGE.load() &&
           memo.nav.collapsed == in.nav->collapsed && memo.nav.expanded == in.nav->expanded &&
           memo.topics_closed_expanded == in.topics_closed_expanded && memo.open_doc == open &&
           memo.row_h == in.row_h && memo.small_row_h == in.small_row_h;
}

// Puts the outline of the current text and caret in place of the old one,
// last place first so the earlier indices stay put.
void refresh_outlines(TopicRowsMemo& memo, const TopicRowInputs& in) {
    for (std::size_t i = memo.outlines.size(); i-- > 0;) {
        OutlinePlace& place = memo.outlines[i];
        std::vector<NavRow> fresh;
        build_outline_rows(memo.outline.headings, in.cursor, in.small_row_h, place.depth, fresh);
        const auto first = memo.rows.begin() + static_cast<std::ptrdiff_t>(place.at);
        memo.rows.erase(first, first + static_cast<std::ptrdiff_t>(place.count));
        memo.rows.insert(memo.rows.begin() + static_cast<std::ptrdiff_t>(place.at),
                         std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        // With places at 3 and 10, two rows each, and four fresh rows, the place at 10 is replaced
        // first; replacing the one at 3 then gives a shift of +2 and moves the later place to 12.
        const std::ptrdiff_t shift =
            static_cast<std::ptrdiff_t>(fresh.size()) - static_cast<std::ptrdiff_t>(place.count);
        place.count = fresh.size();
        for (std::size_t j = i + 1; j < memo.outlines.size(); ++j)
            memo.outlines[j].at =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(memo.outlines[j].at) + shift);
    }
    memo.cursor = in.cursor;
}

}  // namespace

const std::vector<NavRow>& memo_topic_rows(TopicRowsMemo& memo, TopicRowInputs in) {
    std::optional<storage::DocId> open;
    if (in.open_doc != nullptr) open = *in.open_doc;
    bool outline_changed = false;
    // Has to come before the comparison, because both the refresh and the full rebuild read the
    // headings held in the memo.
    if (open && open->as_topic() != nullptr) outline_changed = update_outline(memo.outline, in.text);
    in.headings = &memo.outline.headings;
    if (same_inputs(memo, in, open)) {
        if (outline_changed || memo.cursor != in.cursor) refresh_outlines(memo, in);
        return memo.rows;
    }
    // Places of the previous build index into rows about to be replaced, so the list starts empty
    // before the build reports new ones.
    memo.outlines.clear();
    in.outline_places = &memo.outlines;
    memo.rows = build_topics_section_rows(in);
    memo.valid = true;
    memo.root = in.topics->root;
    memo.generation = in.cache->topics_generation;
    memo.language = i18n::UI_LANGUAGE.load();
    memo.nav = *in.nav;
    memo.topics_closed_expanded = in.topics_closed_expanded;
    memo.open_doc = std::move(open);
    memo.row_h = in.row_h;
    memo.small_row_h = in.small_row_h;
    memo.cursor = in.cursor;
    return memo.rows;
}

const std::vector<NavRow>& memo_diary_rows(DiaryRowsMemo& memo, RowCache& cache,
                                           const storage::Storage& diary, const storage::NavState& nav,
                                           std::optional<base::datetime::Date> open_day, std::int32_t row_h) {
    // Listing first: a change of storage folder counts the generation up.
    const std::vector<storage::DiaryYear>& years = cached_diary_tree(cache, diary);
    if (memo.valid && cache.enabled && memo.generation == cache.diary_generation &&
        memo.collapsed == nav.collapsed && memo.open_day == open_day && memo.row_h == row_h) {
        return memo.rows;
    }
    memo.rows = build_diary_rows(years, nav, open_day, row_h);
    memo.valid = true;
    memo.generation = cache.diary_generation;
    memo.collapsed = nav.collapsed;
    memo.open_day = open_day;
    memo.row_h = row_h;
    return memo.rows;
}

}  // namespace ui::nav
