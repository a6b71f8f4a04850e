#pragma once
// The rows of the navigation tree, built from the listings of the storage
// folder, the tree state and the open document. Pure: no window code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "storage/diary.h"
#include "storage/doc_id.h"
#include "storage/nav/nav_state.h"
#include "storage/storage.h"
#include "storage/topic_path.h"
#include "storage/topics/topic_tree.h"
#include "ui/nav/row_cache.h"

namespace ui::nav {

enum class NavRowKind : std::uint8_t {
    TopicsRoot = 0,
    Topic = 1,
    ClosedGroup = 2,
    Label = 3,
    Heading = 4,
    DiaryYear = 5,
    DiaryMonth = 6,
    DiaryDay = 7,
};

// One row; which fields mean something depends on the kind.
struct NavRow {
    NavRowKind kind = NavRowKind::Topic;
    std::int32_t height = 0;
    bool expanded = false;      // TopicsRoot, Topic, ClosedGroup, DiaryYear, DiaryMonth
    bool closed = false;        // Topic
    bool current = false;       // Topic, Heading, DiaryDay
    bool has_children = false;  // Topic
    std::uint64_t count = 0;    // TopicsRoot: open top-level topics; ClosedGroup: closed children
    std::uint64_t depth = 0;
    std::uint64_t level_indent = 0;  // Heading: its level minus one
    std::uint64_t offset = 0;        // Heading: character index of its line
    storage::TopicPath path;         // Topic; ClosedGroup: the owning topic
    std::string text;                // Topic: tooltip; Label: text; Heading: title; DiaryYear/Month: label
    std::string key;                 // DiaryYear, DiaryMonth
    base::datetime::Date date;       // DiaryDay
};

struct OutlineHeading {
    std::string title;
    std::uint64_t level = 1;
    std::uint64_t offset = 0;  // character index of the start of its line
};

inline constexpr std::string_view kTopicsRootKey = "::topics_root";
inline constexpr std::string_view kClosedKeySuffix = "::closed";

// The tree key of a topic (its names joined with "/") and of its closed group.
[[nodiscard]] std::string topic_key(const storage::TopicPath& path);
[[nodiscard]] std::string closed_group_key(const storage::TopicPath& path);
[[nodiscard]] std::string diary_year_key(std::int32_t year);
[[nodiscard]] std::string diary_month_key(std::int32_t year, std::int32_t month);

// "Closed: …" or "Last modified: …" over the drag hint.
[[nodiscard]] std::string topic_tooltip(const storage::TopicEntry& entry);
// "YYYY Qn" of the closing time in local time, or "Unknown time".
[[nodiscard]] std::string closed_group_label(const std::optional<base::datetime::DateTime>& closed_at);

// The headings of a text outside fenced blocks, in document order.
[[nodiscard]] std::vector<OutlineHeading> outline_headings(std::string_view text);

// Where the outline of a current topic went in a row list.
struct OutlinePlace {
    std::size_t at = 0;  // index of its first row
    std::uint64_t depth = 0;
    std::size_t count = 0;
};

// What the topic rows are built from.
struct TopicRowInputs {
    RowCache* cache = nullptr;
    const storage::Storage* topics = nullptr;
    const storage::NavState* nav = nullptr;
    bool topics_closed_expanded = false;
    const storage::DocId* open_doc = nullptr;  // none when null
    std::string_view text;                     // the editor's text, for the outline
    std::uint64_t cursor = 0;
    std::int32_t row_h = 0;
    std::int32_t small_row_h = 0;
    // The headings of `text` when already known; parsed from it otherwise.
    const std::vector<OutlineHeading>* headings = nullptr;
    // Told where each outline went, when set.
    std::vector<OutlinePlace>* outline_places = nullptr;
};

[[nodiscard]] NavRow topics_root_row(const TopicRowInputs& in);
void build_topic_rows(const TopicRowInputs& in, const storage::TopicPath& parent, std::uint64_t depth,
                      std::vector<NavRow>& rows);
void build_outline_rows(std::string_view text, std::uint64_t cursor, std::int32_t small_row_h,
                        std::uint64_t depth, std::vector<NavRow>& rows);
void build_outline_rows(const std::vector<OutlineHeading>& headings, std::uint64_t cursor,
                        std::int32_t small_row_h, std::uint64_t depth, std::vector<NavRow>& rows);
// The root row, then the tree below it when the root is expanded.
[[nodiscard]] std::vector<NavRow> build_topics_section_rows(const TopicRowInputs& in);

// Years, months and days newest first, each level only below an expanded one.
[[nodiscard]] std::vector<NavRow> build_diary_rows(const std::vector<storage::DiaryYear>& years,
                                                   const storage::NavState& nav,
                                                   std::optional<base::datetime::Date> open_day,
                                                   std::int32_t row_h);

// The sum of the rows' heights, in 64 bits.
[[nodiscard]] std::int64_t rows_height(const std::vector<NavRow>& rows);

}  // namespace ui::nav
